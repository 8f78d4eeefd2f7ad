// The groups' references, linked to their runs of the segment table.
#include "display/segment_groups.h"

// Gives the rest of the display named pointers into SegmentTable, so that lighting a segment
// through a group changes the table entry itself. The pointers own nothing and are null until
// link_segment_groups has run, which load_scene_from does before it lights the spare cars.
Segment *traffic_grid[lane_count][row_count];
Segment *player_slots[player_slot_count];
// Points at the first of a run of adjacent segments, so it is indexed or passed with a count, as
// light_all takes it.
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
// The segment at `place` in a group's run, 0 its first.
Segment *segment_in(SegmentGroup group, int place = 0) {
    return &SegmentTable[first_segment_of(group) + place];
}

// For groups with one segment per distance row, row 0 the farthest: pump_track[2] is segment 84 +
// 2 = 86.
void link_row_group(Segment *group[row_count], SegmentGroup run) {
    for (int row = 0; row < row_count; ++row) group[row] = segment_in(run, row);
}
}  // namespace

void link_segment_groups() {
    // The table runs row by row but the grid is indexed lane first: lane 2, row 1 is segment 3 * 1
    // + 2 = 5.
    for (int lane = 0; lane < lane_count; ++lane)
        for (int row = 0; row < row_count; ++row)
            traffic_grid[lane][row] = segment_in(traffic_grid_group, lane_count * row + lane);
    for (int slot = 0; slot < player_slot_count; ++slot)
        player_slots[slot] = segment_in(player_slots_group, slot);
    spare_cars = segment_in(spare_cars_group);
    // Places follow the bit order of digit_patterns: digit 2, place 3 is 29 + 7 * 2 + 3 = 46, its
    // upper left bar.
    for (int digit = 0; digit < score_digit_count; ++digit)
        for (int place = 0; place < digit_bar_count; ++place)
            score_digits[digit].bars[place] = segment_in(score_digits_group, digit_bar_count * digit + place);
    bonus_sign = segment_in(bonus_sign_group);
    banner_push_start = segment_in(banner_push_start_group);
    banner_game_over = segment_in(banner_game_over_group);
    banner_crash = segment_in(banner_crash_group);
    banner_out_of_fuel = segment_in(banner_out_of_fuel_group);
    credit_banner = segment_in(credit_banner_group);
    link_row_group(left_edge, left_edge_group);
    link_row_group(right_edge, right_edge_group);
    link_row_group(pump_track, pump_track_group);
    fuel_icon = segment_in(fuel_icon_group);
    for (int bar = 0; bar < fuel_bar_count; ++bar) fuel_bars[bar] = segment_in(fuel_bars_group, bar);
    link_row_group(cash_track, cash_track_group);
    banner_cash = segment_in(banner_cash_group);
    banner_refueling = segment_in(banner_refueling_group);
}
