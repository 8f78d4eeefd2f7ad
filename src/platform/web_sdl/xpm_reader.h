// Reading the built-in XPM 3 pictures into 32-bit pixels: the browser's SDL
// has no XPM reader of its own. Plain C++, so the desktop tests check it too.
#pragma once

#include <cstdint>

// The picture's first line: "width height colours characters-per-pixel".
struct XpmHeader {
    int width;
    int height;
    int colour_count;
    int chars_per_pixel;
};

// Pixels come out as 0xAARRGGBB. Every colour given as #RRGGBB is opaque;
// "None" is fully transparent magenta, so that once converted to the screen's
// format it equals the magenta colour key the game sets on its pictures.
constexpr std::uint32_t xpm_none_pixel = 0x00FF00FFu;
constexpr std::uint32_t xpm_opaque_alpha = 0xFF000000u;

// The most colours and characters per pixel this reader takes; the built-in
// background has 159 colours at 2 characters, the segment pictures 1.
constexpr int xpm_max_colours = 1024;
constexpr int xpm_max_chars_per_pixel = 4;

// Reads and checks the header line. False when it is missing or malformed.
bool read_xpm_header(const char *const *xpm, XpmHeader &header);

// Decodes every pixel row into `pixels`, rows `pitch_pixels` apart. False
// when a colour line or a pixel row is malformed or names an unknown colour;
// `pixels` may then be partly written.
bool read_xpm_pixels(const char *const *xpm, const XpmHeader &header, std::uint32_t *pixels,
                     int pitch_pixels);
