// The unlit segments shown faintly, as a real segment LCD shows its unlit
// elements under the glass. Off at start; the desktop and browser editions
// switch them on and off with a key.
#pragma once

struct SDL_Surface;

// The background with every segment's picture blended faintly over it, in
// table order, in the screen's format. Made once at start-up; null where it
// was not made, and then the ghosts are never drawn.
extern SDL_Surface *ghost_layer;

// How faint a ghost is: it keeps this many sixteenths of the segment's
// colour over the background beneath, little enough to read as a shadow.
constexpr int ghost_strength_sixteenths = 2;

// Main thread, once after load_scene and before the first frame: makes
// ghost_layer from the background and the segment table. A surface that
// cannot be made ends the process with an "ERROR:" line, as load_scene does.
void make_ghost_layer();
// Main thread, once at shutdown, before free_scene.
void free_ghost_layer();

// Main thread. Shown or hidden from the next composed frame on.
void toggle_ghosts();
bool ghosts_shown();

// What compose_frame copies first: ghost_layer while the ghosts are shown and
// the frame is made on the background they were made from, or else the
// background picture it was given. Under the lit segments the layer reads as
// the background with every unlit segment faintly over it: wherever a lit
// segment draws, its own pixels cover its ghost and every ghost beneath.
SDL_Surface *frame_underlay(SDL_Surface *background_picture);
