// The state of one game: the counters and flags that have no segment.
#pragma once

#include <cstdint>

// The game's tick timer, which the game only keeps for the shell: an
// integer as wide as a pointer, which only the shell turns into SDL's own
// handle and back.
using TickTimerHandle = std::uintptr_t;

enum GameState : int32_t {
    driving = 0,
    crash_blink = 1,
    fuel_out_blink = 2,
    cash_blink = 3,
    refuel_blink = 4,
    game_over = 5,
    abandoned = 6,
};

struct GameContext {
    int32_t state;               // a GameState
    int32_t blinks_left;         // banner flips still to come in a blink state
    int32_t step_counter;        // ticks toward the next traffic step, or the next flip
    int32_t road_counter;        // ticks toward the next roadside step
    int32_t shoulder_counter;    // roadside steps in a row spent on a shoulder
    int32_t speed;               // 1000 at the start; +1 per clean traffic step in a lane
    int32_t pump_ahead;          // 1 while a pump is on rows 1 to 5 of pump_track
    int32_t cash_ahead;          // 1 while a cash sign is on rows 1 to 5 of cash_track
    int32_t fuel;                // bars left, 0 to 5
    int32_t fuel_counter;        // traffic steps since the last bar was used
    TickTimerHandle tick_timer;  // the game's 40 ms tick timer
};
