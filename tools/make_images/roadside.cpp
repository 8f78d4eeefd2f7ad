// The road-edge stripes and the fuel pumps beside the road.
#include "pictures.h"

// A left stripe is a band along the diagonal from the lower-left corner to
// the upper-right one. Its left edge is a straight line; its thickness grows
// by a pixel at each listed band row, so the band thickens toward the viewer.
// Its size is the canvas's.
struct StripeDesign {
    int first_row;  // top row of the band; rows above it are empty
    int top_thickness;
    int thicker_from[3];  // band rows (from first_row) where it grows; -1 unused
};

// clang-format off
static const StripeDesign stripe_designs[] = {
    {0, 1, {-1, -1, -1}},  // 0 farthest: the two diagonal pixels
    {0, 1, {1, -1, -1}},   // 1 two pixels, one on the top row
    {0, 2, {5, -1, -1}},   // 2 two, then three
    {0, 3, {6, -1, -1}},   // 3 three, then four
    {1, 4, {6, 12, -1}},   // 4 four to six, top row empty
    {0, 6, {7, 14, 20}},   // 5 six to nine
    {0, 9, {9, 17, 26}},   // 6 nearest: nine to twelve
};
// clang-format on
static_assert(sizeof stripe_designs / sizeof stripe_designs[0] == 7, "one design per stripe size");

void draw_left_edge_stripe(Canvas &canvas, int step) {
    const StripeDesign &stripe = stripe_designs[step];
    const int band_rows = canvas.height - stripe.first_row;
    const int last = band_rows - 1;
    const int top_left = canvas.width - stripe.top_thickness;
    for (int row = 0; row < band_rows; ++row) {
        int thickness = stripe.top_thickness;
        for (int grow_row : stripe.thicker_from)
            if (grow_row >= 0 && row >= grow_row) ++thickness;
        // Rounded position on the line from top_left (top row) to 0 (bottom row).
        const int left = last == 0 ? 0 : (2 * top_left * (last - row) + last) / (2 * last);
        ink_rect(canvas, left, stripe.first_row + row, left + thickness - 1, stripe.first_row + row);
    }
}

// A pump seen from the front: a body with a rounded top, a framed window
// with a price display, a foot, and a hose that hangs in a U beside the body
// and rises to the nozzle with its grip. Sizes from 12x12 up share this
// design; the 4x4 is a plain block. Its size is the canvas's.
struct PumpDesign {
    int body_left, body_right, body_bottom;
    int rounded_rows;               // top rows, each one pixel narrower per side going up
    int foot_left, foot_right;      // the foot fills the rows below the body
    int window_top, window_bottom;  // rows of the transparent window
    int frame;                      // side frame thickness; the window's corners are rounded
    int dash_row, dash_rows, dash_length, dash_count;  // the price display, centred
    int hose;                                          // line thickness
    int outlet_row;                                    // first row where the hose leaves the body
    int drop_left_top, drop_left_bottom;               // the hanging part's left column, top and bottom
    int u_bottom;                                      // last row of the U
    int riser_left;                                    // left column of the rising line
    int riser_top;
    int grip_top, grip_bottom, grip_left, grip_right;  // the nozzle grip, a loop round the riser
};

// clang-format off
static const PumpDesign pump_designs[] = {
    // body l r bottom, rounded, foot l r, window top bottom frame, dashes row rows length count,
    // hose, outlet, drop top bottom, U bottom, riser left top, grip top bottom left right
    {1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},               // 0 farthest, a block
    {2, 7, 10, 1, 1, 8, 1, 3, 1, 2, 1, 2, 1, 1, 5, 9, 9, 10, 11, 1, 0, 0, 0, 0},            // 1
    {3, 9, 14, 1, 2, 10, 1, 4, 1, 2, 1, 3, 1, 1, 6, 11, 11, 13, 13, 1, 3, 5, 12, 14},       // 2, also the fuel icon
    {4, 14, 22, 2, 3, 15, 2, 7, 2, 4, 1, 2, 2, 1, 10, 16, 17, 21, 20, 2, 5, 8, 18, 21},     // 3
    {5, 19, 30, 2, 3, 20, 2, 9, 2, 5, 2, 2, 3, 2, 13, 21, 22, 29, 27, 2, 7, 12, 25, 29},    // 4
    {7, 23, 37, 3, 4, 25, 3, 12, 2, 6, 2, 3, 3, 2, 16, 25, 27, 37, 33, 3, 9, 15, 31, 35},   // 5
    {8, 28, 45, 3, 5, 30, 3, 14, 3, 7, 2, 3, 3, 2, 19, 30, 33, 44, 40, 3, 11, 18, 37, 42},  // 6 nearest
};
// clang-format on
static_assert(sizeof pump_designs / sizeof pump_designs[0] == 7, "one design per pump size");

// The hose's hanging part, U and riser as a chain of thick rows.
static void draw_hose(Canvas &canvas, const PumpDesign &pump) {
    const int thick = pump.hose;
    // Leaves the body: a short level run out to the hanging part.
    ink_rect(canvas, pump.body_right + 1, pump.outlet_row, pump.drop_left_top + thick - 1,
             pump.outlet_row + thick - 1);
    // Hangs down, drifting outward from drop_left_top to drop_left_bottom.
    const int drop_top = pump.outlet_row + thick;
    const int drop_bottom = pump.u_bottom - (thick == 1 ? 1 : 4);
    for (int y = drop_top; y <= drop_bottom; ++y) {
        const int span = drop_bottom - drop_top;
        const int left =
            span == 0
                ? pump.drop_left_top
                : pump.drop_left_top +
                      ((pump.drop_left_bottom - pump.drop_left_top) * (y - drop_top) * 2 + span) / (2 * span);
        ink_rect(canvas, left, y, left + thick - 1, y);
    }
    // The U: with a 2-pixel hose its sides step in once before its two bottom
    // rows close it; a 1-pixel hose closes in one row.
    const int u_left = pump.drop_left_bottom, u_right = pump.riser_left + thick - 1;
    if (thick == 1) {
        ink_rect(canvas, u_left + 1, pump.u_bottom, u_right - 1, pump.u_bottom);
    } else {
        ink_rect(canvas, u_left, pump.u_bottom - 3, u_left + 1, pump.u_bottom - 3);
        ink_rect(canvas, u_right - 1, pump.u_bottom - 3, u_right, pump.u_bottom - 3);
        ink_rect(canvas, u_left, pump.u_bottom - 2, u_left + 2, pump.u_bottom - 2);
        ink_rect(canvas, u_right - 2, pump.u_bottom - 2, u_right, pump.u_bottom - 2);
        ink_rect(canvas, u_left + 1, pump.u_bottom - 1, u_right - 1, pump.u_bottom - 1);
        ink_rect(canvas, u_left + 2, pump.u_bottom, u_right - 2, pump.u_bottom);
    }
    // Rises to the nozzle.
    ink_rect(canvas, pump.riser_left, pump.riser_top, pump.riser_left + thick - 1, drop_bottom);
    if (pump.grip_bottom > pump.grip_top) {
        // An oval outline: flat top and bottom rows, one-pixel sides.
        ink_rect(canvas, pump.grip_left + 1, pump.grip_top, pump.grip_right - 1, pump.grip_top);
        ink_rect(canvas, pump.grip_left + 1, pump.grip_bottom, pump.grip_right - 1, pump.grip_bottom);
        ink_rect(canvas, pump.grip_left, pump.grip_top + 1, pump.grip_left, pump.grip_bottom - 1);
        ink_rect(canvas, pump.grip_right, pump.grip_top + 1, pump.grip_right, pump.grip_bottom - 1);
    }
}

void draw_pump(Canvas &canvas, int step) {
    const PumpDesign &pump = pump_designs[step];
    if (pump.rounded_rows == 0 && pump.window_bottom == 0) {
        // Too small for any detail: a two-pixel block with its top-right pixel cut.
        ink_rect(canvas, pump.body_left, 0, pump.body_right, pump.body_bottom);
        put(canvas, pump.body_right, 0, canvas.clear);
        return;
    }
    for (int y = 0; y <= pump.body_bottom; ++y) {
        const int inset = y < pump.rounded_rows ? pump.rounded_rows - y : 0;
        ink_rect(canvas, pump.body_left + inset, y, pump.body_right - inset, y);
    }
    ink_rect(canvas, pump.foot_left, pump.body_bottom + 1, pump.foot_right, canvas.height - 1);

    const int window_left = pump.body_left + pump.frame, window_right = pump.body_right - pump.frame;
    clear_rect(canvas, window_left, pump.window_top, window_right, pump.window_bottom);
    if (pump.frame > 1)
        for (int y : {pump.window_top, pump.window_bottom})
            for (int x : {window_left, window_right}) put(canvas, x, y, canvas.ink);
    const int dash_gap = 1;
    const int display_width = pump.dash_count * (pump.dash_length + dash_gap) - dash_gap;
    const int first_dash = window_left + (window_right - window_left + 1 - display_width) / 2;
    for (int dash = 0; dash < pump.dash_count; ++dash) {
        const int x = first_dash + dash * (pump.dash_length + dash_gap);
        ink_rect(canvas, x, pump.dash_row, x + pump.dash_length - 1, pump.dash_row + pump.dash_rows - 1);
    }
    draw_hose(canvas, pump);
}
