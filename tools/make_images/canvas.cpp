// Drawing on a palette-index canvas and writing it out as XPM 3 text.
#include "canvas.h"

#include <cstdio>
#include <cstdlib>
#include <set>

// Draws by palette index: a canvas stores a number for each pixel, and colour names matter only
// when a canvas is set up, copied into another palette or written out. Shapes go through fill_rect
// down to put, which drops whatever falls outside, so drawing code need not clip. The writer gives
// each palette entry a character code and spells the pixels with those codes. An unknown colour,
// mismatched sizes or clashing codes end the program through fail.
const char *const colour_none = "None";
const char *const colour_magenta = "#FF00FF";
const char *const colour_black = "#000000";
const char *const colour_near_black = "#070707";

const char *const colour_credit_ground = "#F803FD";

static void fail(const std::string &message) {
    std::fprintf(stderr, "make_images: %s\n", message.c_str());
    std::exit(1);
}

int palette_index(const Canvas &canvas, const std::string &colour) {
    // A colour listed twice gives its first index. A missing one exits inside fail, so the -1 is
    // never returned.
    for (size_t i = 0; i < canvas.palette.size(); ++i)
        if (canvas.palette[i] == colour) return static_cast<int>(i);
    fail("colour " + colour + " is not in the palette");
    return -1;
}

Canvas make_canvas(int width, int height, const std::vector<std::string> &palette, const char *clear_colour,
                   const char *ink_colour) {
    Canvas canvas;
    canvas.width = width;
    canvas.height = height;
    canvas.palette = palette;
    // Both lookups read canvas.palette, so it must be filled first; the pixel fill in turn needs
    // clear.
    canvas.clear = palette_index(canvas, clear_colour);
    canvas.ink = palette_index(canvas, ink_colour);
    canvas.pixels.assign(static_cast<size_t>(width) * height, canvas.clear);
    return canvas;
}

bool inside(const Canvas &canvas, int x, int y) {
    return x >= 0 && y >= 0 && x < canvas.width && y < canvas.height;
}

int pixel(const Canvas &canvas, int x, int y) {
    // There is no bounds check here, so coordinates must lie inside the canvas; is_ink tests that
    // first.
    return canvas.pixels[static_cast<size_t>(y) * canvas.width + x];
}

bool is_ink(const Canvas &canvas, int x, int y) {
    return inside(canvas, x, y) && pixel(canvas, x, y) == canvas.ink;
}

void put(Canvas &canvas, int x, int y, int colour) {
    if (inside(canvas, x, y)) canvas.pixels[static_cast<size_t>(y) * canvas.width + x] = colour;
}

void fill_rect(Canvas &canvas, int x0, int y0, int x1, int y1, int colour) {
    // A range whose end lies before its start draws nothing, which draw_s_shape relies on when it
    // has no terminals.
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) put(canvas, x, y, colour);
}

void ink_rect(Canvas &canvas, int x0, int y0, int x1, int y1) {
    fill_rect(canvas, x0, y0, x1, y1, canvas.ink);
}

void clear_rect(Canvas &canvas, int x0, int y0, int x1, int y1) {
    fill_rect(canvas, x0, y0, x1, y1, canvas.clear);
}

void mirror_left_to_right(Canvas &canvas) {
    // An odd width leaves the centre column alone: width 5 copies column 0 to 4 and 1 to 3.
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width / 2; ++x) put(canvas, canvas.width - 1 - x, y, pixel(canvas, x, y));
}

void flip_into(const Canvas &source, Canvas &into) {
    if (source.width != into.width || source.height != into.height) fail("flip_into: sizes differ");
    for (int y = 0; y < source.height; ++y)
        for (int x = 0; x < source.width; ++x) {
            // Matches by name because the two palettes may order their colours differently, with
            // black at index 2 in one and 1 in the other.
            const std::string &colour = source.palette[pixel(source, source.width - 1 - x, y)];
            put(into, x, y, palette_index(into, colour));
        }
}

void draw_s_shape(Canvas &canvas, int x0, int y0, int x1, int y1, int stroke, int colour) {
    const int height = y1 - y0 + 1;
    // For rows 0 to 16 and stroke 2, the height is 17, the middle bar takes rows 7 and 8, and each
    // terminal is (7 - 2) / 3 = 1 row.
    const int middle_top = y0 + (height - stroke) / 2;  // first row of the middle bar
    const int middle_bottom = middle_top + stroke - 1;
    // Terminals only where the bowls are tall enough to show them.
    const int terminal_rows = (middle_top - y0 - stroke) / 3;

    for (int y = y0; y < y0 + stroke; ++y)  // top bar, its outer corner rounded
        fill_rect(canvas, y == y0 ? x0 + 1 : x0, y, x1, y, colour);
    fill_rect(canvas, x1 - stroke + 1, y0 + stroke, x1, y0 + stroke + terminal_rows - 1, colour);
    // Starts one row below the top and stops one row short of the middle bar's end, or it would
    // fill the corners rounded there.
    fill_rect(canvas, x0, y0 + 1, x0 + stroke - 1, middle_top + stroke - 2, colour);  // left stem
    for (int y = middle_top; y <= middle_bottom; ++y)  // middle bar, sloping with the stroke
        fill_rect(canvas, y == middle_bottom ? x0 + 1 : x0, y, y == middle_top ? x1 - 1 : x1, y, colour);
    fill_rect(canvas, x1 - stroke + 1, middle_top + 1, x1, y1 - 1, colour);  // right stem
    fill_rect(canvas, x0, y1 - stroke - terminal_rows + 1, x0 + stroke - 1, y1 - stroke, colour);
    for (int y = y1 - stroke + 1; y <= y1; ++y)  // bottom bar, its outer corner rounded
        fill_rect(canvas, x0, y, y == y1 ? x1 - 1 : x1, y, colour);
}

// One character per colour for the segment pictures, chosen so the XPM text
// can be read by eye: '.' transparent, '#' drawn, 'o' the near-black pixels.
static char single_char_code(const std::string &colour) {
    if (colour == colour_none) return ' ';
    if (colour == colour_magenta || colour == colour_credit_ground) return '.';
    if (colour == colour_near_black) return 'o';
    return '#';
}

// Two characters per colour for the background: "None" is two spaces, the
// rest count up through letters and digits.
static std::string double_char_code(int index_among_colours) {
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // Excludes the terminating null, leaving 62 characters and 3844 codes: index 0 is "aa", 61 is
    // "a9" and 62 is "ba".
    constexpr int alphabet_size = sizeof alphabet - 1;
    if (index_among_colours >= alphabet_size * alphabet_size) fail("too many colours for two characters");
    return {alphabet[index_among_colours / alphabet_size], alphabet[index_among_colours % alphabet_size]};
}

std::string xpm_text(const Canvas &canvas, const std::string &name, const std::string &what,
                     int chars_per_pixel) {
    std::vector<std::string> codes;
    int coloured = 0;
    for (const std::string &colour : canvas.palette) {
        if (chars_per_pixel == 1)
            codes.push_back(std::string(1, single_char_code(colour)));
        else
            codes.push_back(colour == colour_none ? "  " : double_char_code(coloured++));
    }
    // The set drops repeats, so a smaller size means a clash, such as two ordinary dark colours
    // both coded '#'.
    if (std::set<std::string>(codes.begin(), codes.end()).size() != codes.size())
        fail(name + ": two colours share a character");

    std::string text = "/* XPM */\n/* " + what + " */\nstatic const char *const " + name + "_xpm[] = {\n";
    text += "\"" + std::to_string(canvas.width) + " " + std::to_string(canvas.height) + " " +
            std::to_string(canvas.palette.size()) + " " + std::to_string(chars_per_pixel) + "\",\n";
    for (size_t i = 0; i < canvas.palette.size(); ++i)
        text += "\"" + codes[i] + "\tc " + canvas.palette[i] + "\",\n";
    for (int y = 0; y < canvas.height; ++y) {
        text += "\"";
        // Codes were pushed in palette order, so a pixel's index finds its code directly.
        for (int x = 0; x < canvas.width; ++x) text += codes[pixel(canvas, x, y)];
        text += y + 1 < canvas.height ? "\",\n" : "\"\n";
    }
    text += "};\n";
    return text;
}
