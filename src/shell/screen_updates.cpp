// The screen's last frame, kept as the lit flags and ghosts it was composed
// from: comparing those is exact, as a frame is made from nothing else, and
// costs far less than comparing or converting its pixels. A segment lit in
// one frame and not in the other changes pixels only inside its own picture's
// place, so only the area around those places is handed over.
#include "shell/screen_updates.h"

#include "display/frame.h"
#include "display/ghosts.h"
#include "display/segment_table.h"
#include "platform/platform.h"
#include "platform/run_hooks.h"

namespace {
struct ShownFrame {
    bool stale;  // nothing shown yet
    bool ghosts;
    bool lit[segment_count];
};
ShownFrame shown = {true, false, {}};
// What was composed last: the frame to hand over, or one equal to the shown.
ShownFrame composed = {true, false, {}};
unsigned composed_count = 0;

// A rectangle on the screen, by its edges; empty when left >= right.
struct ScreenArea {
    int left, top, right, bottom;
};
constexpr ScreenArea whole_screen = {0, 0, screen_width, screen_height};

bool is_empty(const ScreenArea &area) { return area.left >= area.right || area.top >= area.bottom; }

// The smallest area that holds both, each clipped to the screen.
ScreenArea joined(const ScreenArea &a, int x, int y, int w, int h) {
    const ScreenArea b = {x < 0 ? 0 : x, y < 0 ? 0 : y, x + w > screen_width ? screen_width : x + w,
                          y + h > screen_height ? screen_height : y + h};
    if (is_empty(b)) return a;
    if (is_empty(a)) return b;
    return {a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top,
            a.right > b.right ? a.right : b.right, a.bottom > b.bottom ? a.bottom : b.bottom};
}

// Where frame `a` can differ from frame `b`: the whole screen when either
// is stale or the ghosts differ, else the places of the segments lit in one
// and not the other; empty when they are the same frame.
ScreenArea differing_area(const ShownFrame &a, const ShownFrame &b) {
    if (a.stale || b.stale || a.ghosts != b.ghosts) return whole_screen;
    ScreenArea area = {0, 0, 0, 0};
    for (int i = 0; i < segment_count; ++i) {
        if (a.lit[i] == b.lit[i]) continue;
        const Segment &segment = SegmentTable[i];
        area = joined(area, segment.x, segment.y, segment.image->w, segment.image->h);
    }
    return area;
}

// Copies that part of work_surface to the screen and refreshes it alone.
void present_frame_area(SDL_Surface *screen, const ScreenArea &area) {
    SDL_Rect part = {static_cast<Sint16>(area.left), static_cast<Sint16>(area.top),
                     static_cast<Uint16>(area.right - area.left),
                     static_cast<Uint16>(area.bottom - area.top)};
    SDL_Rect place = part;
    SDL_BlitSurface(work_surface, &part, screen, &place);
    SDL_UpdateRect(screen, part.x, part.y, part.w, part.h);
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
    const ScreenArea area =
        platform_traits.presents_every_frame ? whole_screen : differing_area(composed, shown);
    const bool hand_over = !is_empty(area);
    if (hand_over) {
        if (area.left == 0 && area.top == 0 && area.right == screen_width && area.bottom == screen_height)
            present_frame(screen);
        else
            present_frame_area(screen, area);
        shown = composed;
    }
    platform_frame_composed(screen);
    if (hand_over) platform_frame_shown(screen);
    return hand_over;
}

unsigned frames_composed() { return composed_count; }
