// Where each group's places stand in the segment table.
#include "display/segment_groups.h"

Segment *traffic_grid[lane_count][row_count];
Segment *player_slots[player_slot_count];
Segment *spare_cars;
DigitSegments score_digits[score_digit_count];
Segment *bonus_sign;
Segment *banner_push_start;
Segment *banner_game_over;
Segment *banner_crash;
Segment *banner_out_of_fuel;
Segment *credit_banner;
Segment *left_edge[row_count];
Segment *right_edge[row_count];
Segment *pump_track[row_count];
Segment *fuel_icon;
Segment *fuel_bars[fuel_bar_count];
Segment *cash_track[row_count];
Segment *banner_cash;
Segment *banner_refueling;

namespace {
// First table index of each run of segments.
constexpr int first_traffic_segment = 0;  // 3 * row + lane
constexpr int first_player_slot_segment = 21;
constexpr int first_spare_car_segment = 26;
constexpr int first_score_digit_segment = 29;  // 7 * digit + place
constexpr int bonus_sign_segment = 64;
constexpr int banner_push_start_segment = 65;
constexpr int banner_game_over_segment = 66;
constexpr int banner_crash_segment = 67;
constexpr int banner_out_of_fuel_segment = 68;
constexpr int credit_banner_segment = 69;
constexpr int first_left_edge_segment = 70;
constexpr int first_right_edge_segment = 77;
constexpr int first_pump_track_segment = 84;
constexpr int fuel_icon_segment = 91;
constexpr int first_fuel_bar_segment = 92;
constexpr int first_cash_track_segment = 97;
constexpr int banner_cash_segment = 104;
constexpr int banner_refueling_segment = 105;
static_assert(banner_refueling_segment == segment_count - 1, "the groups cover the whole table");

void link_row_group(Segment *group[row_count], int first_segment) {
    for (int row = 0; row < row_count; ++row) group[row] = &SegmentTable[first_segment + row];
}
}  // namespace

void link_segment_groups() {
    for (int lane = 0; lane < lane_count; ++lane)
        for (int row = 0; row < row_count; ++row)
            traffic_grid[lane][row] = &SegmentTable[first_traffic_segment + lane_count * row + lane];
    for (int slot = 0; slot < player_slot_count; ++slot)
        player_slots[slot] = &SegmentTable[first_player_slot_segment + slot];
    spare_cars = &SegmentTable[first_spare_car_segment];
    for (int digit = 0; digit < score_digit_count; ++digit)
        for (int place = 0; place < digit_bar_count; ++place)
            score_digits[digit].bars[place] =
                &SegmentTable[first_score_digit_segment + digit_bar_count * digit + place];
    bonus_sign = &SegmentTable[bonus_sign_segment];
    banner_push_start = &SegmentTable[banner_push_start_segment];
    banner_game_over = &SegmentTable[banner_game_over_segment];
    banner_crash = &SegmentTable[banner_crash_segment];
    banner_out_of_fuel = &SegmentTable[banner_out_of_fuel_segment];
    credit_banner = &SegmentTable[credit_banner_segment];
    link_row_group(left_edge, first_left_edge_segment);
    link_row_group(right_edge, first_right_edge_segment);
    link_row_group(pump_track, first_pump_track_segment);
    fuel_icon = &SegmentTable[fuel_icon_segment];
    for (int bar = 0; bar < fuel_bar_count; ++bar) fuel_bars[bar] = &SegmentTable[first_fuel_bar_segment + bar];
    link_row_group(cash_track, first_cash_track_segment);
    banner_cash = &SegmentTable[banner_cash_segment];
    banner_refueling = &SegmentTable[banner_refueling_segment];
}
