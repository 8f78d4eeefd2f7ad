// The screen's last frame, kept as the lit flags and ghosts it was composed
// from: comparing those is exact, as a frame is made from nothing else, and
// costs far less than comparing or converting its pixels.
#include "shell/screen_updates.h"

#include "display/frame.h"
#include "display/ghosts.h"
#include "display/segment_table.h"
#include "platform/platform.h"

namespace {
struct ShownFrame {
    bool stale;  // nothing shown yet, or something over it changed
    bool ghosts;
    bool lit[segment_count];
};
ShownFrame shown = {true, false, {}};
// What was composed last: the frame to hand over, or one equal to the shown.
ShownFrame composed = {true, false, {}};
unsigned composed_count = 0;

bool same_frame(const ShownFrame &a, const ShownFrame &b) {
    if (a.stale || b.stale || a.ghosts != b.ghosts) return false;
    for (int i = 0; i < segment_count; ++i)
        if (a.lit[i] != b.lit[i]) return false;
    return true;
}
}  // namespace

void compose_screen_frame() {
    compose_frame(work_surface, background, SegmentTable);
    ++composed_count;
    composed.stale = false;
    composed.ghosts = ghosts_shown();
    for (int i = 0; i < segment_count; ++i) composed.lit[i] = SegmentTable[i].lit != 0;
}

bool show_composed_frame(SDL_Surface *screen) {
    const bool hand_over = platform_presents_every_frame() || !same_frame(composed, shown);
    if (hand_over) {
        present_frame(screen);
        shown = composed;
    }
    platform_frame_composed(screen);
    if (hand_over) platform_frame_shown(screen);
    return hand_over;
}

void mark_screen_changed() { shown.stale = true; }

unsigned frames_composed() { return composed_count; }
