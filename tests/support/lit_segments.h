// Reading and setting the segment table's lit flags as a player sees them,
// with no display: for the rule tests, the scripted program and the
// benchmark player.
#pragma once

#include <set>
#include <string>

#include "display/segment_groups.h"
#include "display/segment_table.h"

// The segment groups linked and every segment unlit, with no pictures: what
// the game rules need.
void reset_segments_for_rules();

// The player's car: the lit one of the five places (0 left shoulder to 4
// right shoulder), -1 when none is lit and -2 when more than one is.
int lit_slot();
// Puts the car at one place, and nowhere else.
void place_car(int slot);

// The lit rows (0 farthest, row_count - 1 nearest) of a track or an edge.
std::set<int> lit_rows(Segment *const track[row_count]);

// Ways of lighting the whole table for the frame tests.
enum class Lit {
    nothing,      // the background alone
    as_loaded,    // as load_scene leaves it: the three spare cars
    every_third,  // segments 0, 3, 6 ...: neighbours that overlap, one lit and one not
    a_game,       // a game's screen: lit segments next to unlit ones all over it
    everything,   // the splash: all 106
};
// Sets every lit flag of the table as named.
void light(Lit lit);

// The lit flags of the whole table as a string of '0' and '1', for messages.
std::string lit_pattern();

// The score as the five digits show it: '0'..'9' per digit, ' ' for a blank
// digit and '?' for a pattern that is no digit.
std::string read_score_digits();
