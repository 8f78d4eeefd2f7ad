// Clipping and colour-keyed copies of 5-6-5 pixels.
#include "platform/web_sdl/pixels_565.h"

#include <algorithm>
#include <cstddef>

namespace {
constexpr std::uint8_t opaque_alpha = 255;

std::size_t offset(int row, int pitch, int column) {
    // The result is in the pitch's own unit, so the column must be given in that unit too. Neither
    // row nor column may be negative, as both are turned unsigned.
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(pitch) + static_cast<std::size_t>(column);
}
}  // namespace

bool clip_copy(PixelArea &source_area, int source_width, int source_height, int &x, int &y,
               int destination_width, int destination_height) {
    // First to the source's own bounds, then to the destination's; every cut
    // on the left or top moves the landing place by the same amount.
    if (source_area.x < 0) {
        // The area's x is negative here, so adding it narrows and subtracting it moves right: x
        // -3, width 10, landing at 5 become 0, 7 and 8.
        source_area.width += source_area.x;
        x -= source_area.x;
        source_area.x = 0;
    }
    if (source_area.y < 0) {
        source_area.height += source_area.y;
        y -= source_area.y;
        source_area.y = 0;
    }
    source_area.width = std::min(source_area.width, source_width - source_area.x);
    source_area.height = std::min(source_area.height, source_height - source_area.y);
    if (x < 0) {
        // Landing at -4 skips four source columns: area x 2, width 10 become 6 and 6. The area's
        // right edge stays at 12, so the cut to the source's width still holds.
        source_area.x -= x;
        source_area.width += x;
        x = 0;
    }
    if (y < 0) {
        source_area.y -= y;
        source_area.height += y;
        y = 0;
    }
    source_area.width = std::min(source_area.width, destination_width - x);
    source_area.height = std::min(source_area.height, destination_height - y);
    // An area wholly outside ends with a zero or negative size, which the cuts above let through
    // until here. The arguments are changed even when this is false.
    return source_area.width > 0 && source_area.height > 0;
}

void copy_pixels_565(const std::uint16_t *source, int source_pitch, const PixelArea &area, bool keyed,
                     std::uint16_t key, std::uint16_t *destination, int destination_pitch, int x, int y) {
    for (int row = 0; row < area.height; ++row) {
        const std::uint16_t *in = source + offset(area.y + row, source_pitch, area.x);
        std::uint16_t *out = destination + offset(y + row, destination_pitch, x);
        if (!keyed) {
            std::copy(in, in + area.width, out);
            continue;
        }
        for (int column = 0; column < area.width; ++column)
            if (in[column] != key) out[column] = in[column];
    }
}

void copy_pixels_565_to_rgba(const std::uint16_t *source, int source_pitch, const PixelArea &area, bool keyed,
                             std::uint16_t key, std::uint8_t *destination, int destination_pitch, int x,
                             int y) {
    constexpr int bytes_per_pixel = 4;
    for (int row = 0; row < area.height; ++row) {
        const std::uint16_t *in = source + offset(area.y + row, source_pitch, area.x);
        // Only x is scaled, as this pitch is already in bytes: row 2 at pitch 1280 and x 3 gives
        // 2572.
        std::uint8_t *out = destination + offset(y + row, destination_pitch, x * bytes_per_pixel);
        for (int column = 0; column < area.width; ++column, out += bytes_per_pixel) {
            // The loop header still moves `out` on, so a skipped pixel keeps its place and its
            // four old bytes, alpha included.
            if (keyed && in[column] == key) continue;
            const Rgb8 colour = expand_565(in[column]);
            out[0] = colour.red;
            out[1] = colour.green;
            out[2] = colour.blue;
            out[3] = opaque_alpha;
        }
    }
}
