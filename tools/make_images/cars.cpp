// The car seen from behind, in the eight sizes of the road's distance steps.
#include "pictures.h"

// Every car is drawn from the same parts, top to bottom: a roof that widens
// by a pixel on each side per row, a rear window framed by two pillars, the
// body with two tail-light openings, and two wheels with a gap between them.
// Each row is drawn whole and symmetric about the picture's centre line.
// The picture's size is the canvas's, from the game's list of its pictures.
struct CarDesign {
    int top_margin;  // empty rows above the roof
    int roof_rows;
    int roof_left;  // left end of the roof's top row
    int window_rows;
    int window_left_top;     // first transparent column of the window, top row
    int window_left_bottom;  // and bottom row
    int pillar_left_top;     // outer edge of the left pillar, top window row
    int pillar_left_bottom;  // and bottom window row
    int body_rows;
    int body_insets[2];           // how far the first two body rows stand in
    int light_left, light_width;  // left tail-light opening; width 0 for none
    int light_top, light_rows;    // rows counted from the body's first row
    int wheel_rows;
    int wheel_left, wheel_width;  // left wheel
};

// clang-format off
static const CarDesign car_designs[] = {
    {1, 1, 2, 1, 2, 2, 1, 1, 1, {0, 0}, 0, 0, 0, 0, 1, 1, 1},    // 0 row 0, at the horizon
    {0, 1, 2, 2, 3, 3, 1, 1, 2, {0, 0}, 2, 1, 1, 1, 2, 1, 2},    // 1 row 1
    {0, 1, 2, 2, 4, 3, 1, 1, 3, {0, 0}, 2, 2, 1, 1, 2, 1, 3},    // 2 row 2
    {0, 1, 3, 3, 5, 3, 2, 1, 5, {1, 0}, 3, 2, 2, 1, 2, 2, 3},    // 3 row 3
    {0, 2, 4, 4, 7, 4, 2, 1, 6, {1, 0}, 4, 2, 2, 2, 3, 3, 4},    // 4 row 4
    {0, 3, 5, 5, 8, 5, 2, 1, 7, {1, 0}, 5, 3, 3, 2, 4, 4, 5},    // 5 row 5, also the spare cars
    {0, 4, 7, 7, 11, 7, 3, 2, 10, {2, 1}, 7, 3, 4, 3, 5, 5, 7},  // 6 row 6, nearest
    {0, 4, 8, 8, 13, 8, 4, 2, 12, {2, 1}, 8, 4, 5, 3, 6, 6, 8},  // 7 the player's car
};
// clang-format on
static_assert(sizeof car_designs / sizeof car_designs[0] == 8, "one design per car size");

// Rounded linear interpolation from `from` at step 0 to `to` at step `steps`.
static int interpolate(int from, int to, int step, int steps) {
    if (steps == 0) return from;
    const int scaled = 2 * (to - from) * step;
    return from + (scaled >= 0 ? (scaled + steps) / (2 * steps) : -((-scaled + steps) / (2 * steps)));
}

// Inks columns left..(width-1-left) of one row.
static void symmetric_row(Canvas &canvas, int y, int left) {
    ink_rect(canvas, left, y, canvas.width - 1 - left, y);
}

static void clear_symmetric(Canvas &canvas, int y0, int y1, int left, int width) {
    clear_rect(canvas, left, y0, left + width - 1, y1);
    clear_rect(canvas, canvas.width - left - width, y0, canvas.width - 1 - left, y1);
}

void draw_car(Canvas &canvas, int step) {
    const CarDesign &car = car_designs[step];
    int y = car.top_margin;
    for (int row = 0; row < car.roof_rows; ++row) symmetric_row(canvas, y++, car.roof_left - row);
    for (int row = 0; row < car.window_rows; ++row, ++y) {
        const int last = car.window_rows - 1;
        symmetric_row(canvas, y, interpolate(car.pillar_left_top, car.pillar_left_bottom, row, last));
        const int opening = interpolate(car.window_left_top, car.window_left_bottom, row, last);
        clear_rect(canvas, opening, y, canvas.width - 1 - opening, y);
    }
    const int body_top = y;
    for (int row = 0; row < car.body_rows; ++row)
        symmetric_row(canvas, y++, row < 2 ? car.body_insets[row] : 0);
    if (car.light_width > 0)
        clear_symmetric(canvas, body_top + car.light_top, body_top + car.light_top + car.light_rows - 1,
                        car.light_left, car.light_width);
    for (int row = 0; row < car.wheel_rows; ++row, ++y) {
        ink_rect(canvas, car.wheel_left, y, car.wheel_left + car.wheel_width - 1, y);
        ink_rect(canvas, canvas.width - car.wheel_left - car.wheel_width, y,
                 canvas.width - 1 - car.wheel_left, y);
    }
}
