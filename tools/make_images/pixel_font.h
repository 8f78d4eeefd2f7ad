// The routines that measure and draw a line of text on a canvas with the
// game's pixel types (src/display/pixel_font.h), and the credit line's type,
// which only this tool letters.
#pragma once

#include <string>

#include "canvas.h"
#include "display/pixel_font.h"

// The credit line's lettering: 7 rows high with strokes 1 pixel wide
// (credit_font.cpp).
extern const PixelFont credit_font;

int text_width(const PixelFont &font, const std::string &text);

// Draws `text` with its top-left corner at (x, y) and returns how many pixels
// it inked. Ends the program when the font has no glyph for a character.
int draw_text(Canvas &canvas, const PixelFont &font, const std::string &text, int x, int y, int colour);
