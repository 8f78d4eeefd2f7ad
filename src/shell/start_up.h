// Bringing up SDL and the screen, and the splash that shows every segment.
#pragma once

#include <SDL.h>

// Main thread, first thing: SDL with timer, video and joystick, the 320x240
// 16-bit screen, no mouse pointer, joystick 0. Ends the process with status 1
// and an "ERROR:" line on standard error when SDL or the screen won't start.
SDL_Surface *start_video();

// Main thread, after load_scene: every segment lit for `duration_ms`, taking
// no events meanwhile; the segments are cleared again afterwards.
void show_splash(SDL_Surface *screen, Uint32 duration_ms);
