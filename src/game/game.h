// One game's rules, tick by tick and button by button. No SDL here: the
// shell's event loop calls these on the main thread.
#pragma once

#include <cstdint>

#include "game/game_state.h"

constexpr int32_t starting_speed = 1000;  // raised by 1 per clean traffic step in a lane

// Banner flips of a blink: a short blink goes back to driving, a long one ends
// the game.
constexpr int32_t short_blink_flips = 9;
constexpr int32_t long_blink_flips = 16;

// The starting picture and a fresh context (every field but tick_timer), and
// the score set to 0. The shell has already seeded rand, cleared every
// segment and started the tick timer.
void set_up_game(GameContext &game);

// The game's part of one tick, after the shell has presented the frame the
// previous tick left: the state's tick, then the score digits.
void game_tick(GameContext &game);

// One button-down, by the handheld's button number.
void game_button(GameContext &game, int button);

// True once the game is over or abandoned: the loop then ends at its next event.
bool game_has_ended(const GameContext &game);

// The tick of the driving state: a roadside step and a traffic step, each at
// its own cadence set by speed.
void driving_tick(GameContext &game);
// The tick of the four blink states: one banner flips every fourth tick.
void blink_tick(GameContext &game);
