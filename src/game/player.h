// The player's side: steering among the five places, the shoulders, cash,
// refuelling and the fuel gauge.
#pragma once

#include <cstdint>

#include "display/segment_groups.h"
#include "game/game_state.h"

constexpr int32_t full_tank_bars = fuel_bar_count;

// One place toward the left shoulder, or toward the right one, with the tone;
// a refused move is silent. Only while driving (the caller checks).
void steer_left(GameContext &game);
void steer_right(GameContext &game);

// The roadside checks, in the order the roadside step runs them.
void pick_up_cash(GameContext &game);
void refuel_at_pump(GameContext &game);
void leave_shoulder(GameContext &game);

// Counts one traffic step of fuel; may use a bar or end the game.
void burn_fuel(GameContext &game);

// Lights the first `bars` fuel bars; anything outside 1 to 5 lights none.
void show_fuel(int32_t bars);
