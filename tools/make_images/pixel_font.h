// The routines that measure and draw a line of text on a canvas with the
// game's pixel types (src/shell/pixel_font.h).
#pragma once

#include <string>

#include "canvas.h"
#include "shell/pixel_font.h"

int text_width(const PixelFont &font, const std::string &text);

// Draws `text` with its top-left corner at (x, y) and returns how many pixels
// it inked. Ends the program when the font has no glyph for a character.
int draw_text(Canvas &canvas, const PixelFont &font, const std::string &text, int x, int y, int colour);
