// Frames: the background with every lit segment over it, made off screen and
// then shown whole.
#pragma once

#include "display/segment_table.h"

struct SDL_Surface;

// Both 320x240 in the screen's pixel format; made by load_scene, released by
// free_scene. The background has no colour key: copying it covers everything.
extern SDL_Surface *work_surface;
extern SDL_Surface *background;

constexpr int screen_width = 320;
constexpr int screen_height = 240;
constexpr int screen_depth_bits = 16;

// Draws the background, then every lit segment of the table in index order.
// With the ghosts shown (display/ghosts.h) the background comes with every
// segment faintly on it, which only the unlit ones let through.
// Called on the main thread once per frame. The program then hands it to the
// screen through show_composed_frame (shell/screen_updates.h), which hands
// over all of it (present_frame), part of it or nothing.
void compose_frame(SDL_Surface *destination, SDL_Surface *background_picture, Segment *table);

// Copies work_surface to the screen and refreshes the whole screen.
void present_frame(SDL_Surface *screen);
