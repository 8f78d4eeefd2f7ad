// The subset of XPM 3 that the built-in pictures use: a header line, colour
// lines "<chars>\tc #RRGGBB" or "... c None", then one line per pixel row.
#include "platform/web_sdl/xpm_reader.h"

#include <cstdio>
#include <cstring>

namespace {
constexpr int xpm_max_side = 4096;

// The palette of the picture being read: each colour's characters packed
// into one number, and its pixel. Filled by read_xpm_pixels, one picture at a
// time, on the main thread.
std::uint32_t palette_codes[xpm_max_colours];
std::uint32_t palette_pixels[xpm_max_colours];

std::uint32_t pack_code(const char *chars, int chars_per_pixel) {
    std::uint32_t code = 0;
    for (int i = 0; i < chars_per_pixel; ++i) code = (code << 8) | static_cast<unsigned char>(chars[i]);
    return code;
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Copies the next blank-separated word of `text` into `word`; returns the text
// after it, or nullptr when there is no word left or it does not fit.
const char *next_word(const char *text, char *word, std::size_t word_size) {
    while (is_blank(*text)) ++text;
    if (*text == '\0') return nullptr;
    std::size_t length = 0;
    while (text[length] != '\0' && !is_blank(text[length])) ++length;
    if (length + 1 > word_size) return nullptr;
    std::memcpy(word, text, length);
    word[length] = '\0';
    return text + length;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool is_none(const char *value) {
    const char none[] = "none";
    for (int i = 0; i < 5; ++i) {
        const char c =
            value[i] >= 'A' && value[i] <= 'Z' ? static_cast<char>(value[i] - 'A' + 'a') : value[i];
        if (c != none[i]) return false;
    }
    return true;
}

// "#RRGGBB" or "None"; other colour notations are not used by the pictures.
bool parse_colour_value(const char *value, std::uint32_t &pixel) {
    if (is_none(value)) {
        pixel = xpm_none_pixel;
        return true;
    }
    if (value[0] != '#' || std::strlen(value) != 7) return false;
    std::uint32_t rgb = 0;
    for (int i = 1; i <= 6; ++i) {
        const int digit = hex_digit(value[i]);
        if (digit < 0) return false;
        rgb = (rgb << 4) | static_cast<std::uint32_t>(digit);
    }
    pixel = xpm_opaque_alpha | rgb;
    return true;
}

// One colour line: the pixel characters, then key and value pairs, of which
// only the colour visual "c" matters here.
bool parse_colour_line(const char *line, int chars_per_pixel, std::uint32_t &code, std::uint32_t &pixel) {
    if (line == nullptr || std::strlen(line) < static_cast<std::size_t>(chars_per_pixel)) return false;
    code = pack_code(line, chars_per_pixel);
    const char *rest = line + chars_per_pixel;
    char key[16];
    char value[32];
    while ((rest = next_word(rest, key, sizeof key)) != nullptr) {
        rest = next_word(rest, value, sizeof value);
        if (rest == nullptr) return false;
        if (std::strcmp(key, "c") == 0) return parse_colour_value(value, pixel);
    }
    return false;
}
}  // namespace

bool read_xpm_header(const char *const *xpm, XpmHeader &header) {
    if (xpm == nullptr || xpm[0] == nullptr) return false;
    if (std::sscanf(xpm[0], "%d %d %d %d", &header.width, &header.height, &header.colour_count,
                    &header.chars_per_pixel) != 4)
        return false;
    return header.width > 0 && header.width <= xpm_max_side && header.height > 0 &&
           header.height <= xpm_max_side && header.colour_count > 0 &&
           header.colour_count <= xpm_max_colours && header.chars_per_pixel > 0 &&
           header.chars_per_pixel <= xpm_max_chars_per_pixel;
}

bool read_xpm_pixels(const char *const *xpm, const XpmHeader &header, std::uint32_t *pixels,
                     int pitch_pixels) {
    const char *const *colour_lines = xpm + 1;
    for (int i = 0; i < header.colour_count; ++i) {
        if (!parse_colour_line(colour_lines[i], header.chars_per_pixel, palette_codes[i], palette_pixels[i]))
            return false;
    }

    const char *const *rows = colour_lines + header.colour_count;
    const std::size_t row_chars = static_cast<std::size_t>(header.width) * header.chars_per_pixel;
    int last_hit = 0;  // neighbouring pixels mostly share a colour
    for (int y = 0; y < header.height; ++y) {
        const char *row = rows[y];
        if (row == nullptr || std::strlen(row) < row_chars) return false;
        std::uint32_t *out = pixels + static_cast<std::size_t>(y) * pitch_pixels;
        for (int x = 0; x < header.width; ++x) {
            const std::uint32_t code =
                pack_code(row + static_cast<std::size_t>(x) * header.chars_per_pixel, header.chars_per_pixel);
            if (palette_codes[last_hit] != code) {
                int found = 0;
                while (found < header.colour_count && palette_codes[found] != code) ++found;
                if (found == header.colour_count) return false;
                last_hit = found;
            }
            out[x] = palette_pixels[last_hit];
        }
    }
    return true;
}
