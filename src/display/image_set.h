// The names of the 47 segment pictures, in ImageSet order: the one list of
// that order, read by the layout, the built-in pictures, their generator and
// their tests. Plain C++ with no SDL, so tools/make_images can read it too.
#pragma once

#include <cstddef>

// Each family of growing sizes runs farthest first, so `car_row0_picture +
// row` is the car of a traffic row and `pump0_picture + step` the pump of a
// distance step.
enum ImageSetIndex : int {
    car_row0_picture,            // 0 car, traffic row 0 (at the horizon)
    car_row1_picture,            // 1 car, traffic row 1
    car_row2_picture,            // 2 car, traffic row 2
    car_row3_picture,            // 3 car, traffic row 3
    car_row4_picture,            // 4 car, traffic row 4
    car_row5_picture,            // 5 car, traffic row 5, and the spare cars
    car_row6_picture,            // 6 car, traffic row 6 (the nearest)
    car_player_picture,          // 7 the player's car
    digit_bar_level_picture,     // 8 horizontal bar of a score digit
    digit_bar_upright_picture,   // 9 vertical bar of a score digit
    bonus_sign_picture,          // 10 the $50 sign
    banner_push_start_picture,   // 11 banner PUSH START
    banner_game_over_picture,    // 12 banner GAME OVER
    banner_crash_picture,        // 13 banner CRASH!
    banner_out_of_fuel_picture,  // 14 banner OUT OF FUEL
    credit_banner_picture,       // 15 the credit banner
    left_edge0_picture,          // 16 left road-edge stripe, step 0 (farthest)
    left_edge1_picture,          // 17 left road-edge stripe, step 1
    left_edge2_picture,          // 18 left road-edge stripe, step 2
    left_edge3_picture,          // 19 left road-edge stripe, step 3
    left_edge4_picture,          // 20 left road-edge stripe, step 4
    left_edge5_picture,          // 21 left road-edge stripe, step 5
    left_edge6_picture,          // 22 left road-edge stripe, step 6 (nearest)
    right_edge0_picture,         // 23 right road-edge stripe, step 0 (farthest)
    right_edge1_picture,         // 24 right road-edge stripe, step 1
    right_edge2_picture,         // 25 right road-edge stripe, step 2
    right_edge3_picture,         // 26 right road-edge stripe, step 3
    right_edge4_picture,         // 27 right road-edge stripe, step 4
    right_edge5_picture,         // 28 right road-edge stripe, step 5
    right_edge6_picture,         // 29 right road-edge stripe, step 6 (nearest)
    pump0_picture,               // 30 fuel pump, step 0 (farthest)
    pump1_picture,               // 31 fuel pump, step 1
    pump2_picture,               // 32 fuel pump, step 2, and the fuel icon
    pump3_picture,               // 33 fuel pump, step 3
    pump4_picture,               // 34 fuel pump, step 4
    pump5_picture,               // 35 fuel pump, step 5
    pump6_picture,               // 36 fuel pump, step 6 (nearest)
    fuel_bar_picture,            // 37 one bar of the fuel gauge
    cash0_picture,               // 38 cash sign, step 0 (farthest)
    cash1_picture,               // 39 cash sign, step 1
    cash2_picture,               // 40 cash sign, step 2
    cash3_picture,               // 41 cash sign, step 3
    cash4_picture,               // 42 cash sign, step 4
    cash5_picture,               // 43 cash sign, step 5
    cash6_picture,               // 44 cash sign, step 6 (nearest)
    banner_cash_picture,         // 45 banner CASH
    banner_refueling_picture,    // 46 banner REFUELING
    picture_count
};

// Steps of the road-edge, pump and cash families; the cars have one more
// size, the player's.
constexpr int picture_steps = 7;

static_assert(picture_count == 47, "the ImageSet holds 47 pictures");
static_assert(car_player_picture - car_row0_picture == picture_steps,
              "seven traffic cars, then the player's");
static_assert(right_edge0_picture - left_edge0_picture == picture_steps, "seven left stripes");
static_assert(pump0_picture - right_edge0_picture == picture_steps, "seven right stripes");
static_assert(fuel_bar_picture - pump0_picture == picture_steps, "seven pumps");
static_assert(banner_cash_picture - cash0_picture == picture_steps, "seven cash signs");

// For the tables that hold one row per picture, each row naming its
// `picture`: true when there are exactly 47 rows and row i names picture i,
// so a row left out or moved fails to compile.
template <typename Row, std::size_t rows_listed>
constexpr bool one_row_per_picture_in_order(const Row (&rows)[rows_listed]) {
    if (rows_listed != picture_count) return false;
    for (int i = 0; i < picture_count; ++i)
        if (rows[i].picture != i) return false;
    return true;
}
