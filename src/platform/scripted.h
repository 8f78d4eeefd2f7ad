// The scripted run: the real shell, watched and driven by a program of its
// own (the whole-program tests' script, the benchmark's player). That program
// fills scripted_run before it calls run_program; every hook left null does
// nothing. All of it runs on the main thread, inside the shell's own calls.
#pragma once

#include "platform/run_hooks.h"

struct ScriptedRun {
    // Game n of the run (from 1) is seeded with first_game_seed + n - 1, so a
    // run given the same seed plays the same roads.
    unsigned first_game_seed;
    void (*frame_composed)(SDL_Surface *screen);
    void (*loop_entered)(RunLoop loop);
    void (*loop_left)(RunLoop loop, int result);
    void (*shutdown_step)(ShutdownStep step);
    void (*frame_shown)(SDL_Surface *screen);
};
extern ScriptedRun scripted_run;

// The seed of the game being played, or of the last one.
unsigned scripted_game_seed();
