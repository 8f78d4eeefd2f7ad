// The blocky pixel types the game's pictures are lettered in: the banner
// type, which the keys card and the paused sign are drawn with at run time
// too, and the shape of any other (the image tools' credit type). Plain
// tables and plain C++, without SDL, read by the shell and by the image
// tools alike: nothing here draws.
#pragma once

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

// The banner lettering: capitals, digits and a few signs, 9 rows high with
// strokes 2 pixels wide.
extern const PixelFont banner_font;

// The glyph of `character`, or null when the font has none (a space has none).
const Glyph *find_glyph(const PixelFont &font, char character);
// Columns that `character` takes, without the gaps around it; a character
// without a glyph takes a space's.
int glyph_width(const PixelFont &font, char character);
// Columns that a line of text takes, from its first inked column to its last.
int text_width(const PixelFont &font, const char *text);
