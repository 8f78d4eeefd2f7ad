// The score's digit bars, the $50 sign, the fuel-gauge bar and the cash signs.
#include "pictures.h"

void draw_digit_bar(Canvas &canvas, bool upright) {
    // A bar with its four corners cut: 6, 8 and 6 pixels across its thickness.
    const int length = upright ? canvas.height : canvas.width;
    for (int across = 0; across < 3; ++across)
        for (int along = across == 1 ? 0 : 1; along < (across == 1 ? length : length - 1); ++along)
            put(canvas, upright ? across : along, upright ? along : across, canvas.ink);
}

// The digit 5 in the box x0..x1, y0..y1 with 2-pixel strokes: flat top, a
// bowl that turns down on the right.
static void draw_five(Canvas &canvas, int x0, int y0, int x1, int y1) {
    const int stroke = 2;                                                // as every stroke of the sign
    const int middle_top = y0 + (y1 - y0 + 1 - stroke) / 2 - 1;          // a little above centre
    ink_rect(canvas, x0, y0, x1, y0 + stroke - 1);                       // top bar
    ink_rect(canvas, x0, y0, x0 + stroke - 1, middle_top + stroke - 1);  // left stem
    ink_rect(canvas, x0, middle_top, x1 - 1, middle_top);                // middle bar,
    ink_rect(canvas, x0, middle_top + 1, x1, middle_top + 1);            // rounded at its end
    ink_rect(canvas, x1 - stroke + 1, middle_top + 1, x1, y1 - 1);       // right stem
    ink_rect(canvas, x0, y1 - stroke + 1, x1, y1 - 1);                   // bottom bar,
    ink_rect(canvas, x0, y1, x1 - 1, y1);                                // rounded at its end
}

// The digit 0: a ring with 2-pixel strokes and cut corners.
static void draw_zero(Canvas &canvas, int x0, int y0, int x1, int y1) {
    const int stroke = 2;
    ink_rect(canvas, x0, y0, x1, y1);
    clear_rect(canvas, x0 + stroke, y0 + stroke, x1 - stroke, y1 - stroke);
    for (int y : {y0, y1})
        for (int x : {x0, x1}) put(canvas, x, y, canvas.clear);
}

// The $50 sign's parts inside its frame, as boxes of columns and rows.
struct Box {
    int left, top, right, bottom;
};
constexpr Box bonus_dollar_s = {3, 5, 15, 20};
constexpr int bonus_dollar_stroke_column = 9;  // one pixel wide, through the S
constexpr int bonus_dollar_stroke_top = 2, bonus_dollar_stroke_bottom = 23;
constexpr Box bonus_five = {18, 4, 25, 21};
constexpr Box bonus_zero = {28, 4, 37, 21};
constexpr int bonus_stroke = 2;

void draw_bonus_sign(Canvas &canvas) {
    const int right = canvas.width - 1, bottom = canvas.height - 1;
    ink_rect(canvas, 0, 0, right, 0);  // the frame, one pixel all round
    ink_rect(canvas, 0, bottom, right, bottom);
    ink_rect(canvas, 0, 0, 0, bottom);
    ink_rect(canvas, right, 0, right, bottom);
    draw_s_shape(canvas, bonus_dollar_s.left, bonus_dollar_s.top, bonus_dollar_s.right, bonus_dollar_s.bottom,
                 bonus_stroke, canvas.ink);
    ink_rect(canvas, bonus_dollar_stroke_column, bonus_dollar_stroke_top, bonus_dollar_stroke_column,
             bonus_dollar_stroke_bottom);
    draw_five(canvas, bonus_five.left, bonus_five.top, bonus_five.right, bonus_five.bottom);
    draw_zero(canvas, bonus_zero.left, bonus_zero.top, bonus_zero.right, bonus_zero.bottom);
}

void draw_fuel_bar(Canvas &canvas) { ink_rect(canvas, 0, 0, canvas.width - 1, canvas.height - 1); }

// A black block with a dollar sign cut out of it. The two nearest signs also
// carry a few near-black pixels under the S's top bar, beside the stroke.
// Its size is the canvas's.
struct CashSignDesign {
    int s_left, s_top, s_right, s_bottom;  // the S's box; with stroke 0 the box is a plain hole
    int s_stroke;
    int stem_left, stem_width;  // the vertical stroke
    int stem_top, stem_bottom;
    bool stem_through;  // false: the stroke shows only above and below the S
    int near_black_left, near_black_top, near_black_width, near_black_height;  // width 0 for none
};

// clang-format off
static const CashSignDesign cash_sign_designs[] = {
    {1, 1, 2, 1, 0, 0, 0, 0, 0, false, 0, 0, 0, 0},        // 0 farthest: a 2x1 hole
    {2, 1, 3, 3, 0, 0, 0, 0, 0, false, 0, 0, 0, 0},        // 1 a 2x3 hole
    {3, 2, 6, 6, 1, 4, 2, 1, 7, false, 0, 0, 0, 0},        // 2 a thin S with stubs
    {4, 3, 9, 9, 1, 6, 2, 1, 11, false, 0, 0, 0, 0},       // 3
    {7, 4, 14, 15, 2, 10, 2, 2, 17, true, 0, 0, 0, 0},     // 4
    {9, 6, 20, 20, 2, 14, 2, 3, 23, true, 12, 8, 2, 1},    // 5
    {12, 8, 25, 25, 2, 18, 2, 4, 29, true, 16, 10, 2, 2},  // 6 nearest
};
// clang-format on
static_assert(sizeof cash_sign_designs / sizeof cash_sign_designs[0] == 7, "one design per cash sign size");

void draw_cash_sign(Canvas &canvas, int step) {
    const CashSignDesign &sign = cash_sign_designs[step];
    ink_rect(canvas, 0, 0, canvas.width - 1, canvas.height - 1);
    if (sign.s_stroke == 0) {
        clear_rect(canvas, sign.s_left, sign.s_top, sign.s_right, sign.s_bottom);
        return;
    }
    draw_s_shape(canvas, sign.s_left, sign.s_top, sign.s_right, sign.s_bottom, sign.s_stroke, canvas.clear);
    const int stem_right = sign.stem_left + sign.stem_width - 1;
    if (sign.stem_through) {
        clear_rect(canvas, sign.stem_left, sign.stem_top, stem_right, sign.stem_bottom);
    } else {
        clear_rect(canvas, sign.stem_left, sign.stem_top, stem_right, sign.s_top - 1);
        clear_rect(canvas, sign.stem_left, sign.s_bottom + 1, stem_right, sign.stem_bottom);
    }
    if (sign.near_black_width > 0)
        fill_rect(canvas, sign.near_black_left, sign.near_black_top,
                  sign.near_black_left + sign.near_black_width - 1,
                  sign.near_black_top + sign.near_black_height - 1, palette_index(canvas, colour_near_black));
}
