// A picture under construction: a grid of palette entries, the drawing helpers
// the pictures are made with, and the writer that turns it into XPM text.
#pragma once

#include <string>
#include <vector>

// The colours the segment pictures are made of, as XPM writes them.
extern const char *const colour_none;        // declared by many pictures, used by none
extern const char *const colour_magenta;     // the transparent colour of every segment picture
extern const char *const colour_black;       // what a lit LCD element shows
extern const char *const colour_near_black;  // a few cash-sign pixels, drawn as black
// The credit banner's light ground: it reduces to the same 16-bit colour as
// magenta, so on the screen it is keyed out like magenta.
extern const char *const colour_credit_ground;

struct Canvas {
    int width = 0;
    int height = 0;
    std::vector<std::string> palette;  // colour lines in the order they are written
    std::vector<int> pixels;           // palette index of every pixel, row by row
    int ink = 0;                       // palette index the drawing helpers use for "drawn"
    int clear = 0;                     // palette index of "not drawn" (magenta for segment pictures)
};

// A canvas of the given size and palette, every pixel `clear_colour`, with
// `ink_colour` as the drawing colour. Both colours must be in the palette.
Canvas make_canvas(int width, int height, const std::vector<std::string> &palette, const char *clear_colour,
                   const char *ink_colour);

int palette_index(const Canvas &canvas, const std::string &colour);

bool inside(const Canvas &canvas, int x, int y);
int pixel(const Canvas &canvas, int x, int y);
bool is_ink(const Canvas &canvas, int x, int y);  // false outside the canvas

// Drawing helpers; coordinates outside the canvas are ignored, ranges are
// inclusive at both ends.
void put(Canvas &canvas, int x, int y, int colour);
void fill_rect(Canvas &canvas, int x0, int y0, int x1, int y1, int colour);
void ink_rect(Canvas &canvas, int x0, int y0, int x1, int y1);
void clear_rect(Canvas &canvas, int x0, int y0, int x1, int y1);

// Copies the left half onto the right half, so the picture is symmetric about
// its vertical centre line.
void mirror_left_to_right(Canvas &canvas);

// A copy of `source` flipped left to right, keeping the palette of `into`:
// every pixel takes the colour of the same name in that palette.
void flip_into(const Canvas &source, Canvas &into);

// A blocky S in the box x0..x1, y0..y1 with strokes `stroke` pixels thick,
// rounded at its two outer corners, with short terminals that turn in at the
// open ends. Used by the dollar signs.
void draw_s_shape(Canvas &canvas, int x0, int y0, int x1, int y1, int stroke, int colour);

// The picture as a C++ XPM 3 array named `<name>_xpm`, with one or two
// characters per pixel as the palette needs.
std::string xpm_text(const Canvas &canvas, const std::string &name, const std::string &what,
                     int chars_per_pixel);
