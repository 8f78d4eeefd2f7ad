// SDL's periodic timers for the browser edition, whose SDL 1 fires a timer
// only once. Each timer is a chain of one-shot browser timeouts, every one
// aimed at the time its firing is due (see timer_schedule.h), so a game tick
// comes every 40 ms on average however late each timeout runs.
//
// The browser has one thread: a timer's callback runs between the game's own
// steps, while its event wait sleeps, and the wait is woken right after it so
// that the tick is handled at once.
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/eventloop.h>

#include <cstdint>

#include "platform/web_sdl/browser_wait.h"
#include "platform/web_sdl/timer_schedule.h"

namespace {
// The game runs one tick timer at a time; a few more slots cost nothing.
constexpr int max_timers = 4;

struct BrowserTimer {
    SDL_TimerID id;  // 0: the slot is free
    SDL_TimerCallback callback;
    void *parameter;
    Uint32 period_ms;
    double due_ms;
    long timeout;  // the browser's timeout that fires it next
};
BrowserTimer timers[max_timers];
SDL_TimerID last_timer_id = 0;

// For the page's test: every firing, and the period of the timer that fired
// last, so that the tick rate can be measured from outside.
unsigned firings = 0;
Uint32 last_fired_period_ms = 0;

void fire(void *slot_pointer);

void schedule(int slot, double now_ms) {
    BrowserTimer &timer = timers[slot];
    timer.timeout = emscripten_set_timeout(fire, delay_until_ms(timer.due_ms, now_ms),
                                           reinterpret_cast<void *>(static_cast<std::intptr_t>(slot)));
}

void fire(void *slot_pointer) {
    const int slot = static_cast<int>(reinterpret_cast<std::intptr_t>(slot_pointer));
    BrowserTimer &timer = timers[slot];
    if (timer.id == 0) return;
    const SDL_TimerID id = timer.id;
    ++firings;
    last_fired_period_ms = timer.period_ms;
    const Uint32 next_period_ms = timer.callback(timer.period_ms, timer.parameter);
    wake_event_wait();
    // The callback may have removed its own timer; a period of 0 ends it.
    if (timer.id != id) return;
    if (next_period_ms == 0) {
        timer.id = 0;
        return;
    }
    const double now_ms = emscripten_get_now();
    timer.period_ms = period_at_timer_resolution(next_period_ms);
    timer.due_ms = next_due_ms(timer.due_ms, timer.period_ms, now_ms);
    schedule(slot, now_ms);
}
}  // namespace

SDL_TimerID SDL_AddTimer(Uint32 interval, SDL_TimerCallback callback, void *param) {
    if (callback == nullptr) {
        SDL_SetError("Timer without a callback");
        return 0;
    }
    for (int slot = 0; slot < max_timers; ++slot) {
        BrowserTimer &timer = timers[slot];
        if (timer.id != 0) continue;
        const double now_ms = emscripten_get_now();
        timer = {++last_timer_id, callback, param, period_at_timer_resolution(interval), 0, 0};
        timer.due_ms = now_ms + timer.period_ms;
        schedule(slot, now_ms);
        return timer.id;
    }
    SDL_SetError("Too many timers");
    return 0;
}

SDL_bool SDL_RemoveTimer(SDL_TimerID id) {
    if (id == 0) return SDL_FALSE;
    for (BrowserTimer &timer : timers) {
        if (timer.id != id) continue;
        emscripten_clear_timeout(timer.timeout);
        timer.id = 0;
        return SDL_TRUE;
    }
    return SDL_FALSE;
}

extern "C" EMSCRIPTEN_KEEPALIVE unsigned lcdrive_timer_firings() { return firings; }
extern "C" EMSCRIPTEN_KEEPALIVE unsigned lcdrive_timer_period_ms() { return last_fired_period_ms; }
