// make_images: draws every built-in picture of the game and writes each as an
// XPM 3 file, so the art can be changed here and rebuilt.
//
//   make_images <output directory>
//
// The files in assets/images are its output; the images_match_generator test
// fails when they differ from what this program writes now. To change a
// picture, change the drawing here, then run the update_images target.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "canvas.h"
#include "display/image_set.h"
#include "pictures.h"
#include "pixel_font.h"

namespace {

using Palette = std::vector<std::string>;

// The palettes, each in the order of its colour lines.
const Palette palette_none_magenta_black = {colour_none, colour_magenta, colour_black};
const Palette palette_none_black_magenta = {colour_none, colour_black, colour_magenta};
const Palette palette_magenta_black = {colour_magenta, colour_black};
const Palette palette_credit = {"#1D091B", colour_credit_ground};
const Palette palette_fuel_bar = {colour_none, colour_black};
const Palette palette_near_cash = {colour_none, colour_black, colour_magenta, colour_near_black};
// The four older banners letter in slightly different near-blacks, which
// all come out as one and the same colour on a 16-bit screen.
const Palette palette_push_start = {colour_none, colour_magenta, "#150512"};
const Palette palette_game_over = {colour_none, colour_magenta, "#170614"};
const Palette palette_crash = {colour_none, colour_magenta, "#170515"};
const Palette palette_out_of_fuel = {colour_none, colour_magenta, "#130511"};

enum class Family {
    car,
    digit_bar,
    bonus_sign,
    banner,
    credit,
    left_stripe,
    right_stripe,
    pump,
    fuel_bar,
    cash
};

struct PictureEntry {
    ImageSetIndex picture;
    const char *name;  // file name and array name
    const char *what;  // what it shows, written into the file
    int width, height;
    const Palette *palette;
    Family family;
    int step;           // distance step within the family, 0 farthest; 1 for the upright digit bar
    const char *words;  // banner lettering
};

// In ImageSet order, each row naming its picture.
// clang-format off
constexpr PictureEntry pictures[] = {
    {car_row0_picture, "car_row0", "car, traffic row 0", 8, 6, &palette_none_magenta_black, Family::car, 0, nullptr},
    {car_row1_picture, "car_row1", "car, traffic row 1", 11, 7, &palette_none_magenta_black, Family::car, 1, nullptr},
    {car_row2_picture, "car_row2", "car, traffic row 2", 13, 8, &palette_none_magenta_black, Family::car, 2, nullptr},
    {car_row3_picture, "car_row3", "car, traffic row 3", 17, 11, &palette_none_magenta_black, Family::car, 3, nullptr},
    {car_row4_picture, "car_row4", "car, traffic row 4", 25, 15, &palette_none_magenta_black, Family::car, 4, nullptr},
    {car_row5_picture, "car_row5", "car, traffic row 5 and the spare cars", 32, 19, &palette_none_magenta_black, Family::car, 5, nullptr},
    {car_row6_picture, "car_row6", "car, traffic row 6", 42, 26, &palette_none_magenta_black, Family::car, 6, nullptr},
    {car_player_picture, "car_player", "the player's car", 50, 30, &palette_none_magenta_black, Family::car, 7, nullptr},
    {digit_bar_level_picture, "digit_bar_level", "horizontal bar of a score digit", 8, 3, &palette_magenta_black, Family::digit_bar, 0, nullptr},
    {digit_bar_upright_picture, "digit_bar_upright", "vertical bar of a score digit", 3, 8, &palette_magenta_black, Family::digit_bar, 1, nullptr},
    {bonus_sign_picture, "bonus_sign", "the $50 sign", 41, 26, &palette_none_black_magenta, Family::bonus_sign, 0, nullptr},
    {banner_push_start_picture, "banner_push_start", "banner PUSH START", 128, 16, &palette_push_start, Family::banner, 0, "PUSH START"},
    {banner_game_over_picture, "banner_game_over", "banner GAME OVER", 128, 16, &palette_game_over, Family::banner, 0, "GAME OVER"},
    {banner_crash_picture, "banner_crash", "banner CRASH!", 128, 16, &palette_crash, Family::banner, 0, "CRASH!"},
    {banner_out_of_fuel_picture, "banner_out_of_fuel", "banner OUT OF FUEL", 128, 16, &palette_out_of_fuel, Family::banner, 0, "OUT OF FUEL"},
    {credit_banner_picture, "credit_banner", "the credit banner", 80, 15, &palette_credit, Family::credit, 0, nullptr},
    {left_edge0_picture, "left_edge0", "left road-edge stripe, step 0", 2, 2, &palette_none_magenta_black, Family::left_stripe, 0, nullptr},
    {left_edge1_picture, "left_edge1", "left road-edge stripe, step 1", 8, 8, &palette_none_magenta_black, Family::left_stripe, 1, nullptr},
    {left_edge2_picture, "left_edge2", "left road-edge stripe, step 2", 12, 10, &palette_none_magenta_black, Family::left_stripe, 2, nullptr},
    {left_edge3_picture, "left_edge3", "left road-edge stripe, step 3", 15, 12, &palette_none_magenta_black, Family::left_stripe, 3, nullptr},
    {left_edge4_picture, "left_edge4", "left road-edge stripe, step 4", 23, 19, &palette_none_magenta_black, Family::left_stripe, 4, nullptr},
    {left_edge5_picture, "left_edge5", "left road-edge stripe, step 5", 36, 27, &palette_none_magenta_black, Family::left_stripe, 5, nullptr},
    {left_edge6_picture, "left_edge6", "left road-edge stripe, step 6", 47, 34, &palette_none_magenta_black, Family::left_stripe, 6, nullptr},
    {right_edge0_picture, "right_edge0", "right road-edge stripe, step 0", 2, 2, &palette_none_black_magenta, Family::right_stripe, 0, nullptr},
    {right_edge1_picture, "right_edge1", "right road-edge stripe, step 1", 8, 8, &palette_none_black_magenta, Family::right_stripe, 1, nullptr},
    {right_edge2_picture, "right_edge2", "right road-edge stripe, step 2", 12, 10, &palette_none_black_magenta, Family::right_stripe, 2, nullptr},
    {right_edge3_picture, "right_edge3", "right road-edge stripe, step 3", 15, 12, &palette_none_black_magenta, Family::right_stripe, 3, nullptr},
    // Listed with magenta first, unlike its neighbours; it makes no
    // difference to the picture.
    {right_edge4_picture, "right_edge4", "right road-edge stripe, step 4", 23, 19, &palette_none_magenta_black, Family::right_stripe, 4, nullptr},
    {right_edge5_picture, "right_edge5", "right road-edge stripe, step 5", 36, 27, &palette_none_black_magenta, Family::right_stripe, 5, nullptr},
    {right_edge6_picture, "right_edge6", "right road-edge stripe, step 6", 47, 34, &palette_none_black_magenta, Family::right_stripe, 6, nullptr},
    {pump0_picture, "pump0", "fuel pump, step 0", 4, 4, &palette_none_black_magenta, Family::pump, 0, nullptr},
    {pump1_picture, "pump1", "fuel pump, step 1", 12, 12, &palette_none_black_magenta, Family::pump, 1, nullptr},
    {pump2_picture, "pump2", "fuel pump, step 2 and the fuel icon", 16, 16, &palette_none_black_magenta, Family::pump, 2, nullptr},
    {pump3_picture, "pump3", "fuel pump, step 3", 24, 24, &palette_none_black_magenta, Family::pump, 3, nullptr},
    {pump4_picture, "pump4", "fuel pump, step 4", 32, 32, &palette_none_black_magenta, Family::pump, 4, nullptr},
    {pump5_picture, "pump5", "fuel pump, step 5", 40, 40, &palette_none_black_magenta, Family::pump, 5, nullptr},
    {pump6_picture, "pump6", "fuel pump, step 6", 48, 48, &palette_none_black_magenta, Family::pump, 6, nullptr},
    {fuel_bar_picture, "fuel_bar", "one bar of the fuel gauge", 2, 15, &palette_fuel_bar, Family::fuel_bar, 0, nullptr},
    {cash0_picture, "cash0", "cash sign, step 0", 4, 3, &palette_none_black_magenta, Family::cash, 0, nullptr},
    {cash1_picture, "cash1", "cash sign, step 1", 6, 5, &palette_none_black_magenta, Family::cash, 1, nullptr},
    {cash2_picture, "cash2", "cash sign, step 2", 10, 9, &palette_none_black_magenta, Family::cash, 2, nullptr},
    {cash3_picture, "cash3", "cash sign, step 3", 14, 13, &palette_none_black_magenta, Family::cash, 3, nullptr},
    {cash4_picture, "cash4", "cash sign, step 4", 22, 20, &palette_none_black_magenta, Family::cash, 4, nullptr},
    {cash5_picture, "cash5", "cash sign, step 5", 30, 27, &palette_near_cash, Family::cash, 5, nullptr},
    {cash6_picture, "cash6", "cash sign, step 6", 38, 34, &palette_near_cash, Family::cash, 6, nullptr},
    {banner_cash_picture, "banner_cash", "banner CASH", 128, 16, &palette_none_black_magenta, Family::banner, 0, "CASH"},
    {banner_refueling_picture, "banner_refueling", "banner REFUELING", 128, 16, &palette_none_black_magenta, Family::banner, 0, "REFUELING"},
};
// clang-format on
static_assert(one_row_per_picture_in_order(pictures), "a drawing for every picture, in ImageSet order");

Canvas draw_picture(const PictureEntry &entry) {
    // The drawing colour is the picture's one dark colour besides the
    // near-black; a picture starts all transparent, or all drawn when it has
    // no transparent colour (the fuel bar).
    std::string ink, clear;
    for (const std::string &colour : *entry.palette) {
        if (colour == colour_magenta || colour == colour_credit_ground)
            clear = colour;
        else if (colour != colour_none && colour != colour_near_black && ink.empty())
            ink = colour;
    }
    if (clear.empty()) clear = ink;
    Canvas canvas = make_canvas(entry.width, entry.height, *entry.palette, clear.c_str(), ink.c_str());
    switch (entry.family) {
        case Family::car:
            draw_car(canvas, entry.step);
            break;
        case Family::digit_bar:
            draw_digit_bar(canvas, entry.step == 1);
            break;
        case Family::bonus_sign:
            draw_bonus_sign(canvas);
            break;
        case Family::banner:
            draw_banner(canvas, entry.words);
            break;
        case Family::credit:
            draw_credit_banner(canvas);
            break;
        case Family::left_stripe:
            draw_left_edge_stripe(canvas, entry.step);
            break;
        case Family::right_stripe: {
            // Each right stripe is the left stripe of its step, mirrored.
            Canvas left = make_canvas(entry.width, entry.height, palette_none_magenta_black, colour_magenta,
                                      colour_black);
            draw_left_edge_stripe(left, entry.step);
            flip_into(left, canvas);
            break;
        }
        case Family::pump:
            draw_pump(canvas, entry.step);
            break;
        case Family::fuel_bar:
            draw_fuel_bar(canvas);
            break;
        case Family::cash:
            draw_cash_sign(canvas, entry.step);
            break;
    }
    return canvas;
}

bool write_file(const std::string &path, const std::string &text) {
    std::ofstream file(path, std::ios::binary);
    file << text;
    return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_images <output directory>\n");
        return 2;
    }
    const std::string directory = argv[1];
    const std::string banner = "generated by tools/make_images; change the generator, not this file";
    for (const PictureEntry &entry : pictures) {
        const Canvas canvas = draw_picture(entry);
        const std::string text = xpm_text(canvas, entry.name, std::string(entry.what) + ": " + banner, 1);
        if (!write_file(directory + "/" + entry.name + ".xpm", text)) {
            std::fprintf(stderr, "make_images: cannot write %s/%s.xpm\n", directory.c_str(), entry.name);
            return 1;
        }
    }
    const Canvas background = make_background();
    if (!write_file(directory + "/road_background.xpm",
                    xpm_text(background, "road_background", "the road background: " + banner, 2))) {
        std::fprintf(stderr, "make_images: cannot write %s/road_background.xpm\n", directory.c_str());
        return 1;
    }
    std::printf("make_images: wrote %d pictures and the background (%zu colours) to %s\n", picture_count,
                background.palette.size(), directory.c_str());
    return 0;
}
