// The rules every screen of a game keeps.
#include "screen_rules.h"

#include "display/segment_groups.h"
#include "lit_segments.h"

// Reads the lit flags without changing them and collects a line for each breach, carrying on after
// the first so that one call reports them all.
std::vector<std::string> broken_screen_rules() {
    std::vector<std::string> broken;
    // Both failures of lit_slot are negative, -1 for no car and -2 for several, so one test covers
    // them.
    if (lit_slot() < 0) broken.push_back("exactly one place of the car is lit");
    for (int row = 0; row < row_count; ++row) {
        int cars = 0;
        for (int lane = 0; lane < lane_count; ++lane) cars += traffic_grid[lane][row]->lit != 0;
        if (cars > 2) broken.push_back("no row holds three cars: row " + std::to_string(row) + " does");
    }
    for (Segment *const *track : {pump_track, cash_track}) {
        int on_the_way = 0;
        // The nearest row is left out: an item lit there and another farther up still count as one
        // on the way.
        for (int row = 0; row < nearest_row; ++row) on_the_way += track[row]->lit != 0;
        if (on_the_way > 1)
            broken.push_back(std::string("at most one item travels on a track: ") +
                             (track == pump_track ? "pumps" : "cash signs") + " have " +
                             std::to_string(on_the_way));
    }
    // Spare cars go from the right: the lit ones are always the leftmost.
    for (int spare = 1; spare < spare_car_count; ++spare)
        if (spare_cars[spare].lit && !spare_cars[spare - 1].lit)
            broken.push_back("spare cars go from the right: spare " + std::to_string(spare) +
                             " is lit alone");
    return broken;
}
