// The title screen and one game, each an event loop over its own tick timer.
#pragma once

#include <SDL.h>

struct Replay;

// Main thread: runs the title screen until the player chooses; returns an
// AttractResult (1 start a game, 2 quit, 0 when a wait failed first), or
// watch_best_game.
constexpr int watch_best_game = 3;  // W on the title: the shell's choice, beside the game's
int run_attract(SDL_Surface *screen);

// Main thread: plays one game to its end; returns its final GameState.
int run_game(SDL_Surface *screen);

// Main thread: plays `replay` in the window at the game's own pace, with its
// frames and sounds, until its events end or the watcher presses quit, or,
// when `any_button_ends`, any of the game's buttons (pause works as in a
// game); returns the final GameState. Nothing is recorded, and the volume is
// as it was before once the watching ends.
int watch_game(SDL_Surface *screen, const Replay &replay, bool any_button_ends);
