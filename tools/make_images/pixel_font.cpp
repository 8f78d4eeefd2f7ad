// Drawing the pixel types on a canvas.
#include "pixel_font.h"

#include <cstdio>
#include <cstdlib>

// Measures and letters one line of text, walking its characters from left to right and putting a
// pixel for each '#' in a glyph's rows.
int text_width(const PixelFont &font, const std::string &text) { return text_width(font, text.c_str()); }

int draw_text(Canvas &canvas, const PixelFont &font, const std::string &text, int x, int y, int colour) {
    int inked = 0;
    for (char character : text) {
        // A space needs no glyph but still advances x below.
        if (character != ' ') {
            const Glyph *glyph = find_glyph(font, character);
            if (glyph == nullptr) {
                std::fprintf(stderr, "make_images: no glyph for '%c'\n", character);
                std::exit(1);
            }
            for (int row = 0; row < font.height; ++row)
                for (int column = 0; glyph->rows[row][column] != '\0'; ++column)
                    if (glyph->rows[row][column] == '#') {
                        put(canvas, x + column, y + row, colour);
                        // Counts pixels that put drops outside the canvas too, so the total does
                        // not depend on position.
                        ++inked;
                    }
        }
        x += glyph_width(font, character) + font.letter_gap;
    }
    return inked;
}
