// The title screen and one game, each an event loop over its own tick timer.
#pragma once

#include <SDL.h>

// Main thread: runs the title screen until the player chooses; returns an
// AttractResult (1 start a game, 2 quit, 0 when a wait failed first).
int run_attract(SDL_Surface *screen);

// Main thread: plays one game to its end; returns its final GameState.
int run_game(SDL_Surface *screen);
