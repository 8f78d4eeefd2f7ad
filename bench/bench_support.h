// What the benchmarks share: the screen that bench_main.cpp opens before any
// benchmark runs, with the scene loaded and the sound device open and paused.
#pragma once

struct SDL_Surface;

extern SDL_Surface *bench_screen;
