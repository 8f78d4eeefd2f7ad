// make_images: draws every built-in picture of the game and writes each as an
// XPM 3 file, so the art can be changed here and rebuilt, and the header that
// includes them all, named from the game's own list of its pictures.
//
//   make_images <output directory>
//
// The files in assets/images are its output; the images_match_generator test
// fails when they differ from what this program writes now. To change a
// picture, change the drawing here, then run the update_images target.
#include <algorithm>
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

// How each picture is drawn; its stem, size and what it shows come from
// picture_catalogue (display/image_set.h).
struct PictureEntry {
    ImageSetIndex picture;
    const Palette *palette;
    Family family;
    int step;           // distance step within the family, 0 farthest; 1 for the upright digit bar
    const char *words;  // banner lettering
};

// In ImageSet order, each row naming its picture.
constexpr PictureEntry drawings[] = {
    {car_row0_picture, &palette_none_magenta_black, Family::car, 0, nullptr},
    {car_row1_picture, &palette_none_magenta_black, Family::car, 1, nullptr},
    {car_row2_picture, &palette_none_magenta_black, Family::car, 2, nullptr},
    {car_row3_picture, &palette_none_magenta_black, Family::car, 3, nullptr},
    {car_row4_picture, &palette_none_magenta_black, Family::car, 4, nullptr},
    {car_row5_picture, &palette_none_magenta_black, Family::car, 5, nullptr},
    {car_row6_picture, &palette_none_magenta_black, Family::car, 6, nullptr},
    {car_player_picture, &palette_none_magenta_black, Family::car, 7, nullptr},
    {digit_bar_level_picture, &palette_magenta_black, Family::digit_bar, 0, nullptr},
    {digit_bar_upright_picture, &palette_magenta_black, Family::digit_bar, 1, nullptr},
    {bonus_sign_picture, &palette_none_black_magenta, Family::bonus_sign, 0, nullptr},
    {banner_push_start_picture, &palette_push_start, Family::banner, 0, "PUSH START"},
    {banner_game_over_picture, &palette_game_over, Family::banner, 0, "GAME OVER"},
    {banner_crash_picture, &palette_crash, Family::banner, 0, "CRASH!"},
    {banner_out_of_fuel_picture, &palette_out_of_fuel, Family::banner, 0, "OUT OF FUEL"},
    {credit_banner_picture, &palette_credit, Family::credit, 0, nullptr},
    {left_edge0_picture, &palette_none_magenta_black, Family::left_stripe, 0, nullptr},
    {left_edge1_picture, &palette_none_magenta_black, Family::left_stripe, 1, nullptr},
    {left_edge2_picture, &palette_none_magenta_black, Family::left_stripe, 2, nullptr},
    {left_edge3_picture, &palette_none_magenta_black, Family::left_stripe, 3, nullptr},
    {left_edge4_picture, &palette_none_magenta_black, Family::left_stripe, 4, nullptr},
    {left_edge5_picture, &palette_none_magenta_black, Family::left_stripe, 5, nullptr},
    {left_edge6_picture, &palette_none_magenta_black, Family::left_stripe, 6, nullptr},
    {right_edge0_picture, &palette_none_black_magenta, Family::right_stripe, 0, nullptr},
    {right_edge1_picture, &palette_none_black_magenta, Family::right_stripe, 1, nullptr},
    {right_edge2_picture, &palette_none_black_magenta, Family::right_stripe, 2, nullptr},
    {right_edge3_picture, &palette_none_black_magenta, Family::right_stripe, 3, nullptr},
    // Listed with magenta first, unlike its neighbours; it makes no
    // difference to the picture.
    {right_edge4_picture, &palette_none_magenta_black, Family::right_stripe, 4, nullptr},
    {right_edge5_picture, &palette_none_black_magenta, Family::right_stripe, 5, nullptr},
    {right_edge6_picture, &palette_none_black_magenta, Family::right_stripe, 6, nullptr},
    {pump0_picture, &palette_none_black_magenta, Family::pump, 0, nullptr},
    {pump1_picture, &palette_none_black_magenta, Family::pump, 1, nullptr},
    {pump2_picture, &palette_none_black_magenta, Family::pump, 2, nullptr},
    {pump3_picture, &palette_none_black_magenta, Family::pump, 3, nullptr},
    {pump4_picture, &palette_none_black_magenta, Family::pump, 4, nullptr},
    {pump5_picture, &palette_none_black_magenta, Family::pump, 5, nullptr},
    {pump6_picture, &palette_none_black_magenta, Family::pump, 6, nullptr},
    {fuel_bar_picture, &palette_fuel_bar, Family::fuel_bar, 0, nullptr},
    {cash0_picture, &palette_none_black_magenta, Family::cash, 0, nullptr},
    {cash1_picture, &palette_none_black_magenta, Family::cash, 1, nullptr},
    {cash2_picture, &palette_none_black_magenta, Family::cash, 2, nullptr},
    {cash3_picture, &palette_none_black_magenta, Family::cash, 3, nullptr},
    {cash4_picture, &palette_none_black_magenta, Family::cash, 4, nullptr},
    {cash5_picture, &palette_near_cash, Family::cash, 5, nullptr},
    {cash6_picture, &palette_near_cash, Family::cash, 6, nullptr},
    {banner_cash_picture, &palette_none_black_magenta, Family::banner, 0, "CASH"},
    {banner_refueling_picture, &palette_none_black_magenta, Family::banner, 0, "REFUELING"},
};
static_assert(one_row_per_picture_in_order(drawings), "a drawing for every picture, in ImageSet order");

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
    const PictureFacts &facts = picture_catalogue[entry.picture];
    Canvas canvas = make_canvas(facts.width, facts.height, *entry.palette, clear.c_str(), ink.c_str());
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
            Canvas left = make_canvas(facts.width, facts.height, palette_none_magenta_black, colour_magenta,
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

const char *const background_stem = "road_background";
const char *const included_pictures_file = "built_in_pictures.h";

// The header that assets/image_set.cpp compiles the pictures in with: every
// file written here, in the sorted order clang-format keeps includes in.
std::string includes_text(const std::string &banner) {
    std::vector<std::string> stems = {background_stem};
    for (const PictureFacts &facts : picture_catalogue) stems.push_back(facts.stem);
    std::sort(stems.begin(), stems.end());
    std::string text = "// Every built-in picture, one include each.\n// " + banner + "\n#pragma once\n\n";
    for (const std::string &stem : stems) text += "#include \"assets/images/" + stem + ".xpm\"\n";
    return text;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_images <output directory>\n");
        return 2;
    }
    const std::string directory = argv[1];
    const std::string banner = "generated by tools/make_images; change the generator, not this file";
    auto write = [&](const std::string &name, const std::string &text) {
        if (write_file(directory + "/" + name, text)) return true;
        std::fprintf(stderr, "make_images: cannot write %s/%s\n", directory.c_str(), name.c_str());
        return false;
    };
    for (const PictureEntry &entry : drawings) {
        const PictureFacts &facts = picture_catalogue[entry.picture];
        const Canvas canvas = draw_picture(entry);
        if (!write(std::string(facts.stem) + ".xpm",
                   xpm_text(canvas, facts.stem, std::string(facts.what) + ": " + banner, 1)))
            return 1;
    }
    const Canvas background = make_background();
    if (!write(std::string(background_stem) + ".xpm",
               xpm_text(background, background_stem, "the road background: " + banner, 2)))
        return 1;
    if (!write(included_pictures_file, includes_text(banner))) return 1;
    std::printf("make_images: wrote %d pictures, the background (%zu colours) and %s to %s\n", picture_count,
                background.palette.size(), included_pictures_file, directory.c_str());
    return 0;
}
