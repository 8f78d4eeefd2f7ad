// The named groups through which the game and the title screen reach single
// segments. Each is a reference into SegmentTable, fixed once linked.
#pragma once

#include "display/segment_table.h"

constexpr int lane_count = 3;
constexpr int row_count = 7;  // 0 farthest (at the horizon) to 6 nearest
constexpr int nearest_row = row_count - 1;
constexpr int player_slot_count = 5;  // 0 left shoulder, 1..3 below lanes 0..2, 4 right shoulder
constexpr int left_shoulder = 0;
constexpr int right_shoulder = 4;
constexpr int spare_car_count = 3;
constexpr int score_digit_count = 5;
constexpr int digit_bar_count = 7;
constexpr int fuel_bar_count = 5;

// The groups in the order of their segments in the table: each group is one
// run of consecutive segments, and the runs cover the table from 0 to 105.
enum SegmentGroup : int {
    traffic_grid_group,
    player_slots_group,
    spare_cars_group,
    score_digits_group,
    bonus_sign_group,
    banner_push_start_group,
    banner_game_over_group,
    banner_crash_group,
    banner_out_of_fuel_group,
    credit_banner_group,
    left_edge_group,
    right_edge_group,
    pump_track_group,
    fuel_icon_group,
    fuel_bars_group,
    cash_track_group,
    banner_cash_group,
    banner_refueling_group,
    segment_group_count
};

// One group's run of the table: its first segment and how many it holds.
struct SegmentRun {
    SegmentGroup group;
    int first_segment;
    int count;
};

// clang-format off
constexpr SegmentRun segment_groups[segment_group_count] = {
    {traffic_grid_group, 0, lane_count * row_count},                // [lane][row] at 3 * row + lane
    {player_slots_group, 21, player_slot_count},                    // left shoulder to right shoulder
    {spare_cars_group, 26, spare_car_count},                        // left to right
    {score_digits_group, 29, score_digit_count * digit_bar_count},  // bar [digit][place] at 7 * digit + place
    {bonus_sign_group, 64, 1},                                      // the $50 sign
    {banner_push_start_group, 65, 1},                               // PUSH START
    {banner_game_over_group, 66, 1},                                // GAME OVER
    {banner_crash_group, 67, 1},                                    // CRASH!
    {banner_out_of_fuel_group, 68, 1},                              // OUT OF FUEL
    {credit_banner_group, 69, 1},                                   // the credit line of the title screen
    {left_edge_group, 70, row_count},                               // road-edge stripes, farthest first
    {right_edge_group, 77, row_count},                              // road-edge stripes, farthest first
    {pump_track_group, 84, row_count},                              // right shoulder, farthest first
    {fuel_icon_group, 91, 1},                                       // the pump beside the fuel gauge
    {fuel_bars_group, 92, fuel_bar_count},                          // left to right
    {cash_track_group, 97, row_count},                              // left shoulder, farthest first
    {banner_cash_group, 104, 1},                                    // CASH
    {banner_refueling_group, 105, 1},                               // REFUELING
};
// clang-format on

constexpr bool runs_cover_the_table_in_order() {
    int next_segment = 0;
    for (int group = 0; group < segment_group_count; ++group) {
        const SegmentRun &run = segment_groups[group];
        if (run.group != group || run.first_segment != next_segment || run.count < 1) return false;
        next_segment += run.count;
    }
    return next_segment == segment_count;
}
static_assert(runs_cover_the_table_in_order(),
              "one run per group, in order, each from where the one before ends, together all 106 segments");

constexpr int first_segment_of(SegmentGroup group) { return segment_groups[group].first_segment; }

// The seven bars of one seven-segment digit, in this order of places:
// 0 top, 1 middle, 2 bottom, 3 upper left, 4 lower left, 5 upper right,
// 6 lower right.
struct DigitSegments {
    Segment *bars[digit_bar_count];
};

extern Segment *traffic_grid[lane_count][row_count];  // [lane][row], lane 0 left
extern Segment *player_slots[player_slot_count];
extern Segment *spare_cars;                            // three consecutive records, left to right
extern DigitSegments score_digits[score_digit_count];  // digit 0 most significant
extern Segment *bonus_sign;                            // the $50 note the player carries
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
extern Segment *cash_track[row_count];      // left shoulder
extern Segment *banner_cash;
extern Segment *banner_refueling;

// Points every group at its segments. load_scene calls it; tests of the game
// rules call it alone, with no pictures loaded.
void link_segment_groups();
