// Reading and setting the segment table's lit flags as a player sees them.
#include "lit_segments.h"

#include "display/segment_groups.h"

void reset_segments_for_rules() {
    link_segment_groups();
    clear_all(SegmentTable, segment_count);
}

int lit_slot() {
    int found = -1;
    for (int slot = 0; slot < player_slot_count; ++slot) {
        if (!player_slots[slot]->lit) continue;
        if (found >= 0) return -2;
        found = slot;
    }
    return found;
}

void place_car(int slot) {
    for (Segment *place : player_slots) place->lit = 0;
    player_slots[slot]->lit = 1;
}

void light(Lit lit) {
    if (lit == Lit::as_loaded) return;
    if (lit == Lit::everything) {
        light_all(SegmentTable, segment_count);
        return;
    }
    clear_all(SegmentTable, segment_count);
    if (lit == Lit::every_third) {
        for (int i = 0; i < segment_count; i += 3) SegmentTable[i].lit = 1;
    } else if (lit == Lit::a_game) {
        const int traffic = first_segment_of(traffic_grid_group);  // [lane][row] at 3 * row + lane
        const int lit_in_a_game[] = {
            traffic + 3 * 1 + 1,                       // an oncoming car far off in the middle lane
            traffic + 3 * 4 + 0,                       // one nearer in the left lane
            first_segment_of(player_slots_group) + 2,  // the car in the middle
            first_segment_of(spare_cars_group),        // two spare cars
            first_segment_of(spare_cars_group) + 1,
            first_segment_of(banner_crash_group),
            first_segment_of(left_edge_group) + 2,  // a stripe on each side
            first_segment_of(right_edge_group) + 2,
            first_segment_of(pump_track_group) + 3,  // a pump
            first_segment_of(fuel_icon_group),       // the fuel gauge with three bars
            first_segment_of(fuel_bars_group),
            first_segment_of(fuel_bars_group) + 1,
            first_segment_of(fuel_bars_group) + 2,
        };
        for (const int i : lit_in_a_game) SegmentTable[i].lit = 1;
        // The score 00000: a 0 is every bar of its digit but the middle one.
        for (int digit = 0; digit < score_digit_count; ++digit)
            for (const int place : {0, 2, 3, 4, 5, 6})
                SegmentTable[first_segment_of(score_digits_group) + digit_bar_count * digit + place].lit = 1;
    }
}

std::set<int> lit_rows(Segment *const track[row_count]) {
    std::set<int> rows;
    for (int row = 0; row < row_count; ++row)
        if (track[row]->lit) rows.insert(row);
    return rows;
}

std::string lit_pattern() {
    std::string pattern;
    for (const Segment &segment : SegmentTable) pattern += segment.lit ? '1' : '0';
    return pattern;
}

namespace {
char read_digit(const DigitSegments &digit) {
    // Lit places 0..6 (top, middle, bottom, upper left, lower left, upper
    // right, lower right) of the digits 0 to 9.
    static const char *const patterns[10] = {"1011111", "0000011", "1110110", "1110011", "0101011",
                                             "1111001", "1111101", "1000011", "1111111", "1111011"};
    std::string lit;
    for (const Segment *bar : digit.bars) lit += bar->lit ? '1' : '0';
    if (lit == "0000000") return ' ';
    for (int value = 0; value < 10; ++value)
        if (lit == patterns[value]) return static_cast<char>('0' + value);
    return '?';
}
}  // namespace

std::string read_score_digits() {
    std::string shown;
    for (const DigitSegments &digit : score_digits) shown += read_digit(digit);
    return shown;
}
