// 16-bit 5-6-5 pixels, the handheld's screen format, which the browser
// edition keeps for every picture so that its frames and colour keys are the
// handheld's to the bit. Plain C++, so the desktop tests check it too.
#pragma once

#include <cstdint>

// Each channel keeps its top bits: 5 of red (high), 6 of green, 5 of blue.
constexpr std::uint16_t pixel_565(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return static_cast<std::uint16_t>(((red >> 3) << 11) | ((green >> 2) << 5) | (blue >> 3));
}

// Back to 8 bits a channel for the browser's canvas, the top bits repeated
// into the low ones so that white stays white; pixel_565 of the result gives
// the same pixel again.
struct Rgb8 {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};
constexpr Rgb8 expand_565(std::uint16_t pixel) {
    const unsigned red = (pixel >> 11) & 0x1F;
    const unsigned green = (pixel >> 5) & 0x3F;
    const unsigned blue = pixel & 0x1F;
    return {static_cast<std::uint8_t>((red << 3) | (red >> 2)),
            static_cast<std::uint8_t>((green << 2) | (green >> 4)),
            static_cast<std::uint8_t>((blue << 3) | (blue >> 2))};
}

struct PixelArea {
    int x;
    int y;
    int width;
    int height;
};

// Cuts a copy of `source_area` (within a source of source_width x
// source_height) to (x, y) down to what lies inside both the source and the
// destination, moving (x, y) along with the cut. False when nothing is left.
bool clip_copy(PixelArea &source_area, int source_width, int source_height, int &x, int &y,
               int destination_width, int destination_height);

// Copies an already clipped area; with `keyed`, source pixels equal to `key`
// are skipped, so what lies beneath shows through. Pitches are in pixels.
void copy_pixels_565(const std::uint16_t *source, int source_pitch, const PixelArea &area, bool keyed,
                     std::uint16_t key, std::uint16_t *destination, int destination_pitch, int x, int y);

// The same copy onto the canvas's bytes (red, green, blue, alpha per pixel),
// every drawn pixel opaque. The destination pitch is in bytes.
void copy_pixels_565_to_rgba(const std::uint16_t *source, int source_pitch, const PixelArea &area, bool keyed,
                             std::uint16_t key, std::uint8_t *destination, int destination_pitch, int x,
                             int y);
