// The road scene behind every segment: sky, a soft horizon, grass and a road
// in perspective, with softened borders between them.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "pictures.h"

namespace {

struct Rgb {
    int red, green, blue;
};

constexpr int scene_width = 320;
constexpr int scene_height = 240;

const Rgb top_line_colour = {0x84, 0xC8, 0xC3};  // row 0
const Rgb sky_colour = {0x74, 0xD9, 0xD3};       // rows 1 to 80
const Rgb grass_colour = {0x74, 0xD9, 0x93};     // from row 86 down, beside the road
const Rgb road_colour = {0xA6, 0xA6, 0xA6};

constexpr int first_horizon_row = 81;
constexpr int first_grass_row = 86;
// The horizon's blue, row by row from sky to grass: it eases in, so the
// horizon looks hazy rather than striped.
constexpr int horizon_blue[first_grass_row - first_horizon_row] = {0xD0, 0xC6, 0xB6, 0xA3, 0x97};

// The road is symmetric about column 160. Its sides are straight lines,
// 22 pixels either side of the centre on row 86, running outward a little
// under 1.2 pixels per row, so they leave the picture's bottom corners just
// above row 204 and the road fills every row from 206 down. Lengths are in
// thousandths of a pixel so the picture comes out the same on every machine.
constexpr int milli = 1000;
constexpr int road_centre_column = 160;
constexpr int road_half_width_at_horizon = 22 * milli;
constexpr int road_spread_per_row = 1185;
// Each side fades from grass to road over 8 pixels centred on the side line.
constexpr int side_soft_width = 8 * milli;
// The road's top fades into the horizon band over rows 82 to 86.
constexpr int road_fade_rows = 5;
constexpr int max_background_colours = 159;  // "None" included

Rgb ground_colour(int y) {
    if (y == 0) return top_line_colour;
    if (y < first_horizon_row) return sky_colour;
    if (y < first_grass_row) return {sky_colour.red, sky_colour.green, horizon_blue[y - first_horizon_row]};
    return grass_colour;
}

// How much of the pixel is road, as a fraction share / road_share_whole.
constexpr int road_share_whole = road_fade_rows * side_soft_width;

int road_share(int x, int y) {
    const int fade_row = y - (first_grass_row - road_fade_rows);  // 1 on row 82 ... 5 on row 86
    if (fade_row <= 0) return 0;
    // Above row 86 the fading top keeps the width it has on row 86.
    const int half_width =
        road_half_width_at_horizon + std::max(0, y - first_grass_row) * road_spread_per_row;
    const int inside_by = half_width - std::abs(x - road_centre_column) * milli;
    const int across = std::clamp(inside_by + side_soft_width / 2, 0, side_soft_width);
    return std::min(fade_row, road_fade_rows) * across;
}

// from + (to - from) * share / road_share_whole, rounded to the nearest.
int mix(int from, int to, int share) {
    const int scaled = (to - from) * share;
    const int half = road_share_whole / 2;
    return from + (scaled >= 0 ? (scaled + half) / road_share_whole : -((-scaled + half) / road_share_whole));
}

std::string hex_colour(const Rgb &colour) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", colour.red, colour.green, colour.blue);
    return text;
}

}  // namespace

Canvas make_background() {
    Canvas canvas;
    canvas.width = scene_width;
    canvas.height = scene_height;
    canvas.palette.push_back(colour_none);  // declared, as in the other pictures, and never used
    std::map<std::string, int> index_of_colour;
    for (int y = 0; y < scene_height; ++y)
        for (int x = 0; x < scene_width; ++x) {
            const Rgb ground = ground_colour(y);
            const int share = road_share(x, y);
            const std::string colour = hex_colour({mix(ground.red, road_colour.red, share),
                                                   mix(ground.green, road_colour.green, share),
                                                   mix(ground.blue, road_colour.blue, share)});
            auto found = index_of_colour.find(colour);
            if (found == index_of_colour.end()) {
                found = index_of_colour.emplace(colour, static_cast<int>(canvas.palette.size())).first;
                canvas.palette.push_back(colour);
            }
            canvas.pixels.push_back(found->second);
        }
    if (static_cast<int>(canvas.palette.size()) > max_background_colours) {
        std::fprintf(stderr, "make_images: the background has %zu colours, more than %d\n",
                     canvas.palette.size(), max_background_colours);
        std::exit(1);
    }
    return canvas;
}
