// The one event loop behind the title screen and the game: a periodic tick
// timer, a blocking wait, and the dispatch of ticks and buttons.
#pragma once

#include <SDL.h>

// A TickEvent is an SDL_USEREVENT with code 0 and no data.
constexpr int tick_event_type = SDL_USEREVENT;

// Runs on SDL's timer thread: pushes one TickEvent and asks to be called again
// after the same interval. It touches no program state but one flag, which
// keeps a tick from being pushed while the last one still waits when the
// binding asks for that (platform_traits.ticks_never_pile_up).
Uint32 tick_callback(Uint32 interval_ms, void *parameter);

// Main thread: starts a periodic timer that calls tick_callback. A new timer
// forgets any tick that an earlier one left waiting.
SDL_TimerID start_tick_timer(Uint32 period_ms);

// What one interactive loop does; `loop_data` is handed to every step.
struct LoopSteps {
    void *loop_data;
    bool (*has_ended)(void *loop_data);
    void (*tick_step)(void *loop_data);
    void (*button_step)(void *loop_data, int button);
    Uint32 sleep_after_button_ms;  // 0: no sleep
    bool can_pause;                // a game can be paused, the title cannot
    // The title's: the player asked to watch the best game kept (null in a
    // game, where the press does nothing).
    void (*watch_step)(void *loop_data) = nullptr;
};

// Main thread: waits for events until the loop's end condition holds when an
// event arrives (that event is dropped) or a wait fails, then removes `timer`.
// Nothing is drained from the queue before or after.
//
// Outside the handheld's own buttons the loop also acts on what the binding
// reports: a quit request presses the quit button (unless the loop is already
// over) and ends the loop at the next wake; the shell's own presses (pause,
// the unlit segments, the mute) are looked up in one table that says what
// each does, and whether it works on the title and while paused; in a loop
// that can pause, the pause presses hold every tick back from the loop's tick
// step and every button but the quit and volume buttons back from its button
// step, while the screen keeps its last frame and a playing clip stands
// still. After every button the volume and the mute are kept if they changed.
// The keys press shows the keys card (shell/screen_overlays.h) and pauses a
// game; while the card shows, no tick reaches the loop and the next press only
// takes the card away.
void run_event_loop(SDL_TimerID timer, const LoopSteps &steps);
