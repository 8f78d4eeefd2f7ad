// One game's loop: a 40 ms tick, and a short sleep after every button.
#include <cstdlib>
#include <type_traits>

#include "display/frame.h"
#include "game/game.h"
#include "platform/platform.h"
#include "platform/run_hooks.h"
#include "shell/event_loop.h"
#include "shell/interactive_loops.h"
#include "shell/screen_updates.h"

namespace {
constexpr Uint32 game_tick_period_ms = 40;
// Takes a burst of presses at most one every 20 ms.
constexpr Uint32 sleep_after_button_ms = 20;

// SDL 1.2 names a timer by a pointer, the browser's SDL by a number; the game
// keeps either as a plain handle of the same width.
// (Templates, so that only the branch for this build's SDL is compiled.)
template <typename TimerId>
TickTimerHandle handle_of(TimerId timer) {
    if constexpr (std::is_pointer_v<TimerId>)
        return reinterpret_cast<TickTimerHandle>(timer);
    else
        return static_cast<TickTimerHandle>(timer);
}

template <typename TimerId>
TimerId timer_of(TickTimerHandle handle) {
    if constexpr (std::is_pointer_v<TimerId>)
        return reinterpret_cast<TimerId>(handle);
    else
        return static_cast<TimerId>(handle);
}

struct GameLoop {
    GameContext game;
    SDL_Surface *screen;
};

bool game_loop_has_ended(void *data) { return game_has_ended(static_cast<GameLoop *>(data)->game); }

void game_tick_step(void *data) {
    GameLoop &loop = *static_cast<GameLoop *>(data);
    // The frame shows what the previous tick and the buttons since left.
    compose_screen_frame();
    show_composed_frame(loop.screen);
    game_tick(loop.game);
}

void game_button_step(void *data, int button) { game_button(static_cast<GameLoop *>(data)->game, button); }
}  // namespace

int run_game(SDL_Surface *screen) {
    GameLoop loop = {};
    loop.screen = screen;
    platform_show_title_screen(false);
    std::srand(platform_game_seed());
    clear_all(SegmentTable, segment_count);
    loop.game.tick_timer = handle_of(start_tick_timer(game_tick_period_ms));
    set_up_game(loop.game);
    // Nothing is drawn before the first tick: the title's last frame stays.
    const LoopSteps steps = {
        &loop, game_loop_has_ended, game_tick_step, game_button_step, sleep_after_button_ms, true};
    run_event_loop(timer_of<SDL_TimerID>(loop.game.tick_timer), steps);
    return loop.game.state;
}
