// The named groups through which the game and the title screen reach single
// segments. Each is a reference into SegmentTable, fixed once linked.
#pragma once

#include "display/segment_table.h"

constexpr int lane_count = 3;
constexpr int row_count = 7;         // 0 farthest (at the horizon) to 6 nearest
constexpr int nearest_row = row_count - 1;
constexpr int player_slot_count = 5; // 0 left shoulder, 1..3 below lanes 0..2, 4 right shoulder
constexpr int left_shoulder = 0;
constexpr int right_shoulder = 4;
constexpr int spare_car_count = 3;
constexpr int score_digit_count = 5;
constexpr int digit_bar_count = 7;
constexpr int fuel_bar_count = 5;

// The seven bars of one seven-segment digit, in this order of places:
// 0 top, 1 middle, 2 bottom, 3 upper left, 4 lower left, 5 upper right,
// 6 lower right.
struct DigitSegments {
    Segment *bars[digit_bar_count];
};

extern Segment *traffic_grid[lane_count][row_count];  // [lane][row], lane 0 left
extern Segment *player_slots[player_slot_count];
extern Segment *spare_cars;  // three consecutive records, left to right
extern DigitSegments score_digits[score_digit_count];  // digit 0 most significant
extern Segment *bonus_sign;  // the $50 note the player carries
extern Segment *banner_push_start;
extern Segment *banner_game_over;
extern Segment *banner_crash;
extern Segment *banner_out_of_fuel;
extern Segment *credit_banner;
extern Segment *left_edge[row_count];
extern Segment *right_edge[row_count];
extern Segment *pump_track[row_count];  // right shoulder
extern Segment *fuel_icon;
extern Segment *fuel_bars[fuel_bar_count];  // left to right
extern Segment *cash_track[row_count];  // left shoulder
extern Segment *banner_cash;
extern Segment *banner_refueling;

// Points every group at its segments. load_scene calls it; tests of the game
// rules call it alone, with no pictures loaded.
void link_segment_groups();
