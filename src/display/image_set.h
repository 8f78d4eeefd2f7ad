// The 47 segment pictures in ImageSet order, the order they are loaded in:
// the one list of them, read by the layout, the built-in pictures, their
// generator, the picture sheet and their tests. Plain C++ with no SDL, so the
// tools can read it too.
#pragma once

#include <cstddef>

// One row per picture: picture(stem, width, height, what it shows). The stem
// names the picture everywhere: its ImageSetIndex `<stem>_picture`, its file
// assets/images/<stem>.xpm and the array `<stem>_xpm` in it. tools/make_images
// draws each picture at this size and writes `what` into its file.
//
// Each family of growing sizes runs farthest first, so `car_row0_picture +
// row` is the car of a traffic row and `pump0_picture + step` the pump of a
// distance step.
// clang-format off
#define LCDRIVE_IMAGE_SET(picture) \
    /* 0 */  picture(car_row0,             8,  6, "car, traffic row 0")                    \
    /* 1 */  picture(car_row1,            11,  7, "car, traffic row 1")                    \
    /* 2 */  picture(car_row2,            13,  8, "car, traffic row 2")                    \
    /* 3 */  picture(car_row3,            17, 11, "car, traffic row 3")                    \
    /* 4 */  picture(car_row4,            25, 15, "car, traffic row 4")                    \
    /* 5 */  picture(car_row5,            32, 19, "car, traffic row 5 and the spare cars") \
    /* 6 */  picture(car_row6,            42, 26, "car, traffic row 6")                    \
    /* 7 */  picture(car_player,          50, 30, "the player's car")                      \
    /* 8 */  picture(digit_bar_level,      8,  3, "horizontal bar of a score digit")       \
    /* 9 */  picture(digit_bar_upright,    3,  8, "vertical bar of a score digit")         \
    /* 10 */ picture(bonus_sign,          41, 26, "the $50 sign")                          \
    /* 11 */ picture(banner_push_start,  128, 16, "banner PUSH START")                     \
    /* 12 */ picture(banner_game_over,   128, 16, "banner GAME OVER")                      \
    /* 13 */ picture(banner_crash,       128, 16, "banner CRASH!")                         \
    /* 14 */ picture(banner_out_of_fuel, 128, 16, "banner OUT OF FUEL")                    \
    /* 15 */ picture(credit_banner,       80, 15, "the credit banner")                     \
    /* 16 */ picture(left_edge0,           2,  2, "left road-edge stripe, step 0")         \
    /* 17 */ picture(left_edge1,           8,  8, "left road-edge stripe, step 1")         \
    /* 18 */ picture(left_edge2,          12, 10, "left road-edge stripe, step 2")         \
    /* 19 */ picture(left_edge3,          15, 12, "left road-edge stripe, step 3")         \
    /* 20 */ picture(left_edge4,          23, 19, "left road-edge stripe, step 4")         \
    /* 21 */ picture(left_edge5,          36, 27, "left road-edge stripe, step 5")         \
    /* 22 */ picture(left_edge6,          47, 34, "left road-edge stripe, step 6")         \
    /* 23 */ picture(right_edge0,          2,  2, "right road-edge stripe, step 0")        \
    /* 24 */ picture(right_edge1,          8,  8, "right road-edge stripe, step 1")        \
    /* 25 */ picture(right_edge2,         12, 10, "right road-edge stripe, step 2")        \
    /* 26 */ picture(right_edge3,         15, 12, "right road-edge stripe, step 3")        \
    /* 27 */ picture(right_edge4,         23, 19, "right road-edge stripe, step 4")        \
    /* 28 */ picture(right_edge5,         36, 27, "right road-edge stripe, step 5")        \
    /* 29 */ picture(right_edge6,         47, 34, "right road-edge stripe, step 6")        \
    /* 30 */ picture(pump0,                4,  4, "fuel pump, step 0")                     \
    /* 31 */ picture(pump1,               12, 12, "fuel pump, step 1")                     \
    /* 32 */ picture(pump2,               16, 16, "fuel pump, step 2 and the fuel icon")   \
    /* 33 */ picture(pump3,               24, 24, "fuel pump, step 3")                     \
    /* 34 */ picture(pump4,               32, 32, "fuel pump, step 4")                     \
    /* 35 */ picture(pump5,               40, 40, "fuel pump, step 5")                     \
    /* 36 */ picture(pump6,               48, 48, "fuel pump, step 6")                     \
    /* 37 */ picture(fuel_bar,             2, 15, "one bar of the fuel gauge")             \
    /* 38 */ picture(cash0,                4,  3, "cash sign, step 0")                     \
    /* 39 */ picture(cash1,                6,  5, "cash sign, step 1")                     \
    /* 40 */ picture(cash2,               10,  9, "cash sign, step 2")                     \
    /* 41 */ picture(cash3,               14, 13, "cash sign, step 3")                     \
    /* 42 */ picture(cash4,               22, 20, "cash sign, step 4")                     \
    /* 43 */ picture(cash5,               30, 27, "cash sign, step 5")                     \
    /* 44 */ picture(cash6,               38, 34, "cash sign, step 6")                     \
    /* 45 */ picture(banner_cash,        128, 16, "banner CASH")                           \
    /* 46 */ picture(banner_refueling,   128, 16, "banner REFUELING")

enum ImageSetIndex : int {
#define LCDRIVE_PICTURE_INDEX(stem, width, height, what) stem##_picture,
    LCDRIVE_IMAGE_SET(LCDRIVE_PICTURE_INDEX)
#undef LCDRIVE_PICTURE_INDEX
    picture_count
};
// clang-format on

// What the game and the tools know of a picture before reading it.
struct PictureFacts {
    const char *stem;  // the file assets/images/<stem>.xpm
    int width;
    int height;
    const char *what;  // what it shows
};

// Indexed by ImageSetIndex.
constexpr PictureFacts picture_catalogue[] = {
#define LCDRIVE_PICTURE_FACTS(stem, width, height, what) {#stem, width, height, what},
    LCDRIVE_IMAGE_SET(LCDRIVE_PICTURE_FACTS)
#undef LCDRIVE_PICTURE_FACTS
};

// Steps of the road-edge, pump and cash families; the cars have one more
// size, the player's.
constexpr int picture_steps = 7;

static_assert(picture_count == 47, "the ImageSet holds 47 pictures");
static_assert(sizeof picture_catalogue / sizeof picture_catalogue[0] == picture_count,
              "facts for every picture");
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
