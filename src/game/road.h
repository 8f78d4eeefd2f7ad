// Everything that moves: the road-edge stripes, the pumps and cash signs on the
// shoulders, and the oncoming cars, one row nearer per step.
#pragma once

#include <cstdint>

#include "display/segment_groups.h"
#include "game/game_state.h"

// Lights both road edges at rows 0, 3 and 6: the starting picture of a game
// and of the title screen.
void light_starting_edges();

// The stripes of both edges one row nearer; the nearest wraps to the farthest.
// Called by every roadside step and by every tick of the title screen.
void advance_edges();

// One roadside track (pump_track or cash_track) one row nearer, maybe starting
// a new item at row 0 when rand() is below `threshold`. Returns the
// item-ahead flag: 1 while an item stands on rows 1 to 5 after the move (a
// new item drawn at row 0 does not count yet).
int32_t advance_track(Segment *track[row_count], int32_t threshold);

// Edges, pumps and cash signs, then the checks of the car against them.
void roadside_step(GameContext &game);

// The collision test and the passing score, the cars one row nearer, new cars,
// the fuel count and the tick sound.
void traffic_step(GameContext &game);

// The car in `lane` (0 to 2) has hit the car at row 6 of that lane.
void crash_car(GameContext &game, int lane);
