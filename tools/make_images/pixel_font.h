// The two blocky pixel fonts the banners are lettered in, and the routines
// that measure and draw a line of text with them.
#pragma once

#include <string>

#include "canvas.h"

constexpr int max_glyph_rows = 9;

// One character: its rows from the top, '#' drawn and '.' not, all of the
// same width. The first and last columns always hold ink, so a line's
// lettering spans exactly from the first glyph's left edge to the last one's
// right edge.
struct Glyph {
    char character;
    const char *rows[max_glyph_rows];
};

struct PixelFont {
    const Glyph *glyphs;
    int glyph_count;
    int height;       // rows of every glyph
    int letter_gap;   // blank columns between two glyphs
    int space_width;  // width of a space, which also has a gap on each side
};

// The banner lettering: capitals, digits, '!' and '$', 9 rows high with
// strokes 2 pixels wide.
extern const PixelFont banner_font;
// The credit line's lettering: 7 rows high with strokes 1 pixel wide.
extern const PixelFont credit_font;

int text_width(const PixelFont &font, const std::string &text);

// Draws `text` with its top-left corner at (x, y) and returns how many pixels
// it inked.
int draw_text(Canvas &canvas, const PixelFont &font, const std::string &text, int x, int y, int colour);
