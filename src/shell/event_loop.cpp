// The shared event loop: both interactive loops learn that they must end only
// when they wake for their next event.
#include "shell/event_loop.h"

#include "display/ghosts.h"
#include "platform/platform.h"

Uint32 tick_callback(Uint32 interval_ms, void *) {
    SDL_Event tick = {};
    tick.user.type = tick_event_type;
    tick.user.code = 0;
    tick.user.data1 = nullptr;
    tick.user.data2 = nullptr;
    // A full queue loses this tick; the timer keeps running.
    SDL_PushEvent(&tick);
    return interval_ms;
}

SDL_TimerID start_tick_timer(Uint32 period_ms) { return SDL_AddTimer(period_ms, tick_callback, nullptr); }

void run_event_loop(SDL_TimerID timer, const LoopSteps &steps) {
    SDL_Event event;
    while (SDL_WaitEvent(&event) == 1) {
        // Tested before dispatch, so the event that finds the loop over is lost.
        if (steps.has_ended(steps.loop_data)) break;
        if (event.type == tick_event_type) {
            steps.tick_step(steps.loop_data);
            continue;
        }
        const int button = platform_button_down(event);
        if (button == no_button) continue;
        // Only the frames change: the next tick's frame shows the ghosts or
        // hides them, and the game never sees the key.
        if (button == press_toggle_ghosts) {
            toggle_ghosts();
            continue;
        }
        steps.button_step(steps.loop_data, button);
        if (steps.sleep_after_button_ms > 0) SDL_Delay(steps.sleep_after_button_ms);
    }
    SDL_RemoveTimer(timer);
}
