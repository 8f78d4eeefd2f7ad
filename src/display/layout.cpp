// The screen layout of all 106 segments, and the loading of the scene.
#include "display/layout.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>

#include "assets/image_set_xpm.h"
#include "display/frame.h"
#include "display/segment_groups.h"

SDL_Surface *ImageSet[picture_count];

// The ruled positions below are worked out from the pictures' sizes in
// picture_catalogue; a test checks those sizes against the pictures as loaded.
namespace {
static_assert(picture_steps == row_count, "one picture size for each distance row");
constexpr ImageSetIndex spare_car_picture = car_row5_picture;  // the row-5 traffic car again
constexpr ImageSetIndex horizontal_bar_picture = digit_bar_level_picture;
constexpr ImageSetIndex vertical_bar_picture = digit_bar_upright_picture;
constexpr int road_centre_x = 160;

// The oncoming cars: the centre lane centred on the road, the side lanes a
// car's width and a little more to either side, rows spreading downwards.
constexpr int traffic_x(int lane, int row) {
    const int width = picture_catalogue[car_row0_picture + row].width;
    return road_centre_x + (lane - 1) * (width + row + 2) - width / 2;
}
constexpr int traffic_y(int row) { return 2 * row * row + 4 * row + 81; }

constexpr int player_slot_x(int slot) {
    return 3 + slot * (picture_catalogue[car_player_picture].width + 16);
}
constexpr int player_slot_y = 208;

constexpr int spare_car_x(int car) { return 1 + car * (picture_catalogue[spare_car_picture].width + 2); }
constexpr int spare_car_y = 3;

// Seven-segment digits, 18 pixels apart: bars w x h laid around a 2-pixel gap.
constexpr int bar_length = picture_catalogue[horizontal_bar_picture].width;
constexpr int bar_thickness = picture_catalogue[horizontal_bar_picture].height;
constexpr int digit_pitch = bar_length + 2 * bar_thickness + 4;
constexpr int digit_bar_x(int digit, int place) {
    const int left = digit_pitch * digit;
    if (place <= 2) return 121 + left;  // top, middle, bottom
    if (place <= 4) return 119 + left;  // upper and lower left
    return 120 + bar_length + left;     // upper and lower right
}
constexpr int digit_bar_y(int place) {
    switch (place) {
        case 0:
            return 2;
        case 1:
            return bar_length + 3;
        case 2:
            return 2 * bar_length + 4;
        case 3:
        case 5:
            return 4;
        default:
            return bar_length + 5;
    }
}

constexpr int bonus_sign_x = 319 - picture_catalogue[bonus_sign_picture].width;

constexpr int fuel_bar_x(int bar) { return 240 + 5 * bar; }
constexpr int fuel_bar_y = 5;
}  // namespace

constexpr SegmentLayout segment_layout[segment_count] = {
    {car_row0_picture, traffic_x(0, 0), traffic_y(0)},            // 0 traffic_grid lane 0, row 0
    {car_row0_picture, traffic_x(1, 0), traffic_y(0)},            // 1 traffic_grid lane 1, row 0
    {car_row0_picture, traffic_x(2, 0), traffic_y(0)},            // 2 traffic_grid lane 2, row 0
    {car_row1_picture, traffic_x(0, 1), traffic_y(1)},            // 3 traffic_grid lane 0, row 1
    {car_row1_picture, traffic_x(1, 1), traffic_y(1)},            // 4 traffic_grid lane 1, row 1
    {car_row1_picture, traffic_x(2, 1), traffic_y(1)},            // 5 traffic_grid lane 2, row 1
    {car_row2_picture, traffic_x(0, 2), traffic_y(2)},            // 6 traffic_grid lane 0, row 2
    {car_row2_picture, traffic_x(1, 2), traffic_y(2)},            // 7 traffic_grid lane 1, row 2
    {car_row2_picture, traffic_x(2, 2), traffic_y(2)},            // 8 traffic_grid lane 2, row 2
    {car_row3_picture, traffic_x(0, 3), traffic_y(3)},            // 9 traffic_grid lane 0, row 3
    {car_row3_picture, traffic_x(1, 3), traffic_y(3)},            // 10 traffic_grid lane 1, row 3
    {car_row3_picture, traffic_x(2, 3), traffic_y(3)},            // 11 traffic_grid lane 2, row 3
    {car_row4_picture, traffic_x(0, 4), traffic_y(4)},            // 12 traffic_grid lane 0, row 4
    {car_row4_picture, traffic_x(1, 4), traffic_y(4)},            // 13 traffic_grid lane 1, row 4
    {car_row4_picture, traffic_x(2, 4), traffic_y(4)},            // 14 traffic_grid lane 2, row 4
    {car_row5_picture, traffic_x(0, 5), traffic_y(5)},            // 15 traffic_grid lane 0, row 5
    {car_row5_picture, traffic_x(1, 5), traffic_y(5)},            // 16 traffic_grid lane 1, row 5
    {car_row5_picture, traffic_x(2, 5), traffic_y(5)},            // 17 traffic_grid lane 2, row 5
    {car_row6_picture, traffic_x(0, 6), traffic_y(6)},            // 18 traffic_grid lane 0, row 6
    {car_row6_picture, traffic_x(1, 6), traffic_y(6)},            // 19 traffic_grid lane 1, row 6
    {car_row6_picture, traffic_x(2, 6), traffic_y(6)},            // 20 traffic_grid lane 2, row 6
    {car_player_picture, player_slot_x(0), player_slot_y},        // 21 player_slots[0]
    {car_player_picture, player_slot_x(1), player_slot_y},        // 22 player_slots[1]
    {car_player_picture, player_slot_x(2), player_slot_y},        // 23 player_slots[2]
    {car_player_picture, player_slot_x(3), player_slot_y},        // 24 player_slots[3]
    {car_player_picture, player_slot_x(4), player_slot_y},        // 25 player_slots[4]
    {spare_car_picture, spare_car_x(0), spare_car_y},             // 26 spare_cars[0]
    {spare_car_picture, spare_car_x(1), spare_car_y},             // 27 spare_cars[1]
    {spare_car_picture, spare_car_x(2), spare_car_y},             // 28 spare_cars[2]
    {horizontal_bar_picture, digit_bar_x(0, 0), digit_bar_y(0)},  // 29 score_digits[0], top bar
    {horizontal_bar_picture, digit_bar_x(0, 1), digit_bar_y(1)},  // 30 score_digits[0], middle bar
    {horizontal_bar_picture, digit_bar_x(0, 2), digit_bar_y(2)},  // 31 score_digits[0], bottom bar
    {vertical_bar_picture, digit_bar_x(0, 3), digit_bar_y(3)},    // 32 score_digits[0], upper left bar
    {vertical_bar_picture, digit_bar_x(0, 4), digit_bar_y(4)},    // 33 score_digits[0], lower left bar
    {vertical_bar_picture, digit_bar_x(0, 5), digit_bar_y(5)},    // 34 score_digits[0], upper right bar
    {vertical_bar_picture, digit_bar_x(0, 6), digit_bar_y(6)},    // 35 score_digits[0], lower right bar
    {horizontal_bar_picture, digit_bar_x(1, 0), digit_bar_y(0)},  // 36 score_digits[1], top bar
    {horizontal_bar_picture, digit_bar_x(1, 1), digit_bar_y(1)},  // 37 score_digits[1], middle bar
    {horizontal_bar_picture, digit_bar_x(1, 2), digit_bar_y(2)},  // 38 score_digits[1], bottom bar
    {vertical_bar_picture, digit_bar_x(1, 3), digit_bar_y(3)},    // 39 score_digits[1], upper left bar
    {vertical_bar_picture, digit_bar_x(1, 4), digit_bar_y(4)},    // 40 score_digits[1], lower left bar
    {vertical_bar_picture, digit_bar_x(1, 5), digit_bar_y(5)},    // 41 score_digits[1], upper right bar
    {vertical_bar_picture, digit_bar_x(1, 6), digit_bar_y(6)},    // 42 score_digits[1], lower right bar
    {horizontal_bar_picture, digit_bar_x(2, 0), digit_bar_y(0)},  // 43 score_digits[2], top bar
    {horizontal_bar_picture, digit_bar_x(2, 1), digit_bar_y(1)},  // 44 score_digits[2], middle bar
    {horizontal_bar_picture, digit_bar_x(2, 2), digit_bar_y(2)},  // 45 score_digits[2], bottom bar
    {vertical_bar_picture, digit_bar_x(2, 3), digit_bar_y(3)},    // 46 score_digits[2], upper left bar
    {vertical_bar_picture, digit_bar_x(2, 4), digit_bar_y(4)},    // 47 score_digits[2], lower left bar
    {vertical_bar_picture, digit_bar_x(2, 5), digit_bar_y(5)},    // 48 score_digits[2], upper right bar
    {vertical_bar_picture, digit_bar_x(2, 6), digit_bar_y(6)},    // 49 score_digits[2], lower right bar
    {horizontal_bar_picture, digit_bar_x(3, 0), digit_bar_y(0)},  // 50 score_digits[3], top bar
    {horizontal_bar_picture, digit_bar_x(3, 1), digit_bar_y(1)},  // 51 score_digits[3], middle bar
    {horizontal_bar_picture, digit_bar_x(3, 2), digit_bar_y(2)},  // 52 score_digits[3], bottom bar
    {vertical_bar_picture, digit_bar_x(3, 3), digit_bar_y(3)},    // 53 score_digits[3], upper left bar
    {vertical_bar_picture, digit_bar_x(3, 4), digit_bar_y(4)},    // 54 score_digits[3], lower left bar
    {vertical_bar_picture, digit_bar_x(3, 5), digit_bar_y(5)},    // 55 score_digits[3], upper right bar
    {vertical_bar_picture, digit_bar_x(3, 6), digit_bar_y(6)},    // 56 score_digits[3], lower right bar
    {horizontal_bar_picture, digit_bar_x(4, 0), digit_bar_y(0)},  // 57 score_digits[4], top bar
    {horizontal_bar_picture, digit_bar_x(4, 1), digit_bar_y(1)},  // 58 score_digits[4], middle bar
    {horizontal_bar_picture, digit_bar_x(4, 2), digit_bar_y(2)},  // 59 score_digits[4], bottom bar
    {vertical_bar_picture, digit_bar_x(4, 3), digit_bar_y(3)},    // 60 score_digits[4], upper left bar
    {vertical_bar_picture, digit_bar_x(4, 4), digit_bar_y(4)},    // 61 score_digits[4], lower left bar
    {vertical_bar_picture, digit_bar_x(4, 5), digit_bar_y(5)},    // 62 score_digits[4], upper right bar
    {vertical_bar_picture, digit_bar_x(4, 6), digit_bar_y(6)},    // 63 score_digits[4], lower right bar
    {bonus_sign_picture, bonus_sign_x, 0},                        // 64 bonus_sign
    {banner_push_start_picture, 96, 25},                          // 65 banner_push_start
    {banner_game_over_picture, 96, 64},                           // 66 banner_game_over
    {banner_crash_picture, 96, 51},                               // 67 banner_crash
    {banner_out_of_fuel_picture, 96, 38},                         // 68 banner_out_of_fuel
    {credit_banner_picture, 240, 70},                             // 69 credit_banner
    {left_edge0_picture, 141, 84},                                // 70 left_edge[0]
    {left_edge1_picture, 132, 87},                                // 71 left_edge[1]
    {left_edge2_picture, 119, 96},                                // 72 left_edge[2]
    {left_edge3_picture, 104, 107},                               // 73 left_edge[3]
    {left_edge4_picture, 82, 119},                                // 74 left_edge[4]
    {left_edge5_picture, 49, 139},                                // 75 left_edge[5]
    {left_edge6_picture, 8, 167},                                 // 76 left_edge[6]
    {right_edge0_picture, 177, 84},                               // 77 right_edge[0]
    {right_edge1_picture, 180, 87},                               // 78 right_edge[1]
    {right_edge2_picture, 188, 96},                               // 79 right_edge[2]
    {right_edge3_picture, 200, 107},                              // 80 right_edge[3]
    {right_edge4_picture, 214, 119},                              // 81 right_edge[4]
    {right_edge5_picture, 235, 139},                              // 82 right_edge[5]
    {right_edge6_picture, 265, 167},                              // 83 right_edge[6]
    {pump0_picture, 179, 80},                                     // 84 pump_track[0]
    {pump1_picture, 181, 77},                                     // 85 pump_track[1]
    {pump2_picture, 190, 80},                                     // 86 pump_track[2]
    {pump3_picture, 202, 83},                                     // 87 pump_track[3]
    {pump4_picture, 220, 90},                                     // 88 pump_track[4]
    {pump5_picture, 244, 103},                                    // 89 pump_track[5]
    {pump6_picture, 277, 126},                                    // 90 pump_track[6]
    {pump2_picture, 220, 4},                                      // 91 fuel_icon, the row-2 pump again
    {fuel_bar_picture, fuel_bar_x(0), fuel_bar_y},                // 92 fuel_bars[0]
    {fuel_bar_picture, fuel_bar_x(1), fuel_bar_y},                // 93 fuel_bars[1]
    {fuel_bar_picture, fuel_bar_x(2), fuel_bar_y},                // 94 fuel_bars[2]
    {fuel_bar_picture, fuel_bar_x(3), fuel_bar_y},                // 95 fuel_bars[3]
    {fuel_bar_picture, fuel_bar_x(4), fuel_bar_y},                // 96 fuel_bars[4]
    {cash0_picture, 135, 82},                                     // 97 cash_track[0]
    {cash1_picture, 127, 85},                                     // 98 cash_track[1]
    {cash2_picture, 112, 90},                                     // 99 cash_track[2]
    {cash3_picture, 95, 95},                                      // 100 cash_track[3]
    {cash4_picture, 70, 104},                                     // 101 cash_track[4]
    {cash5_picture, 39, 118},                                     // 102 cash_track[5]
    {cash6_picture, 0, 139},                                      // 103 cash_track[6]
    {banner_cash_picture, 0, 40},                                 // 104 banner_cash
    {banner_refueling_picture, 200, 40},                          // 105 banner_refueling
};

namespace {
constexpr bool every_picture_shown() {
    for (int picture = 0; picture < picture_count; ++picture) {
        bool shown = false;
        for (const SegmentLayout &segment : segment_layout) shown = shown || segment.picture == picture;
        if (!shown) return false;
    }
    return true;
}
static_assert(every_picture_shown(), "every picture of the ImageSet serves at least one segment");
}  // namespace

namespace {
// Start-up cannot go on without every picture: one line, as the video
// failures do, and the process ends.
[[noreturn]] void stop_start_up(const char *what) {
    std::fprintf(stderr, "ERROR: Could not make %s: %s\n", what, SDL_GetError());
    std::exit(1);
}

// Reads one built-in XPM picture and converts it to the screen's format;
// only the converted surface is kept.
SDL_Surface *load_picture(const char *const *xpm, const char *what) {
    // SDL_image only reads the strings; its 1.2 interface just isn't const.
    SDL_Surface *read = IMG_ReadXPMFromArray(const_cast<char **>(xpm));
    if (read == nullptr) stop_start_up(what);
    SDL_Surface *converted = SDL_DisplayFormat(read);
    SDL_FreeSurface(read);
    if (converted == nullptr) stop_start_up(what);
    return converted;
}
}  // namespace

void load_scene() { load_scene_from(background_xpm, image_xpm.data()); }

void load_scene_from(const char *const *background_picture, const char *const *const images[picture_count]) {
    SDL_Surface *made = SDL_CreateRGBSurface(0, screen_width, screen_height, screen_depth_bits, 0, 0, 0, 0);
    if (made == nullptr) stop_start_up("the work surface");
    work_surface = SDL_DisplayFormat(made);
    SDL_FreeSurface(made);
    if (work_surface == nullptr) stop_start_up("the work surface");

    background = load_picture(background_picture, "the background picture");
    // SDL_image keys the palette's unused "None" entry; the background is
    // opaque, and copying it must cover every pixel of the last frame.
    SDL_SetColorKey(background, 0, 0);
    for (int i = 0; i < picture_count; ++i) {
        char what[32];
        std::snprintf(what, sizeof what, "segment picture %d", i);
        ImageSet[i] = load_picture(images[i], what);
    }

    for (int i = 0; i < segment_count; ++i) {
        SegmentTable[i].image = ImageSet[segment_layout[i].picture];
        SegmentTable[i].x = segment_layout[i].x;
        SegmentTable[i].y = segment_layout[i].y;
        SegmentTable[i].lit = 0;
    }
    link_segment_groups();
    light_all(spare_cars, spare_car_count);

    // Magenta is transparent; the key is compared on the converted 16-bit
    // value, so any colour that maps to the same value is transparent too.
    for (Segment &segment : SegmentTable) {
        const Uint32 magenta = SDL_MapRGB(segment.image->format, 255, 0, 255);
        SDL_SetColorKey(segment.image, SDL_SRCCOLORKEY, magenta);
    }
}

void free_scene() {
    for (SDL_Surface *&picture : ImageSet) {
        if (picture == nullptr) continue;
        SDL_FreeSurface(picture);
        picture = nullptr;
    }
    SDL_FreeSurface(background);
    SDL_FreeSurface(work_surface);
    background = nullptr;
    work_surface = nullptr;
}
