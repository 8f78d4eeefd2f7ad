// Composing the screen's frames, and handing them to the screen: every one,
// or only those that show something the screen does not show yet.
//
// Whatever is drawn over the frame (the paused sign, the keys card) or shows
// it again (an exposed window, full screen in or out) copies work_surface,
// the last frame composed, to the screen: that is the frame last shown, pixel
// for pixel, so the comparison with it stays exact (shell/screen_overlays.h).
#pragma once

#include <SDL.h>

// Main thread, where a loop (or the splash) makes its frame: composes it on
// work_surface from the segment table, exactly as compose_frame does, and
// notes whether it can differ from the frame the screen was last handed: its
// lit flags or its ghosts differ, or nothing has been shown yet.
void compose_screen_frame();

// Main thread, after compose_screen_frame, once: hands the frame to the
// screen when the binding presents every frame (the handheld) or when it can
// differ from the one shown, and then only the area where it can differ (the
// places of the segments that went on or off), or the whole screen after a
// change of the ghosts. A frame left out is the one
// the screen already shows, pixel for pixel, so the player sees the same
// frames at the same ticks. Calls the run's platform_frame_composed for every frame, and then
// platform_frame_shown for one handed over. True when it was handed over.
bool show_composed_frame(SDL_Surface *screen);

// How many frames were composed since the start, shown or not.
unsigned frames_composed();
