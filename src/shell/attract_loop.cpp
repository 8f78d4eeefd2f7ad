// The title screen's loop: a 150 ms tick, started after the first frame.
#include "display/frame.h"
#include "game/attract.h"
#include "game/road.h"
#include "platform/platform.h"
#include "shell/event_loop.h"
#include "shell/interactive_loops.h"
#include "shell/screen_updates.h"

namespace {
constexpr Uint32 attract_tick_period_ms = 150;

struct AttractLoop {
    AttractMode attract;
    SDL_Surface *screen;
    bool watch_asked;  // the player asked to watch the best game
};

bool attract_loop_has_ended(void *data) {
    const AttractLoop &loop = *static_cast<AttractLoop *>(data);
    return loop.watch_asked || attract_has_ended(loop.attract);
}

// Asked before a choice ends the title, it ends it too.
void attract_watch_step(void *data) {
    AttractLoop &loop = *static_cast<AttractLoop *>(data);
    if (!attract_has_ended(loop.attract)) loop.watch_asked = true;
}

void attract_tick_step(void *data) {
    AttractLoop &loop = *static_cast<AttractLoop *>(data);
    attract_blink_and_score(loop.attract);
    // Composed before the stripes move: each frame shows them as they stood
    // before this tick's advance.
    compose_screen_frame();
    advance_edges();
    show_composed_frame(loop.screen);
}

void attract_button_step(void *data, int button) {
    attract_button(static_cast<AttractLoop *>(data)->attract, button);
}
}  // namespace

int run_attract(SDL_Surface *screen) {
    // A closed window has already ended the game; the title quits at once.
    if (platform_quit_requested()) return quit_program;
    platform_show_title_screen(true);
    set_up_attract();
    compose_screen_frame();
    show_composed_frame(screen);
    const SDL_TimerID timer = start_tick_timer(attract_tick_period_ms);
    AttractLoop loop = {{}, screen, false};
    start_attract(loop.attract);
    const LoopSteps steps = {&loop, attract_loop_has_ended, attract_tick_step, attract_button_step, 0,
                             false, attract_watch_step};
    run_event_loop(timer, steps);
    // A quit request quits, whatever the title had chosen before it came.
    if (platform_quit_requested()) return quit_program;
    return loop.watch_asked ? watch_best_game : loop.attract.result;
}
