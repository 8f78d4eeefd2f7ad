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
