// One game's loop: a 40 ms tick, and a short sleep after every button; every
// game recorded as it is played, where the build records games, and a
// recorded one watched at the same pace.
#include <cstdlib>
#include <type_traits>

#include "display/frame.h"
#include "game/buttons.h"
#include "game/game.h"
#include "game/score.h"
#include "platform/platform.h"
#include "platform/run_hooks.h"
#include "shell/event_loop.h"
#include "shell/interactive_loops.h"
#include "shell/replays.h"
#include "shell/screen_updates.h"
#include "sound/clip_player.h"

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
    // The digest of the frames so far (shell/replay.h).
    uint64_t frames_digest;
    // Watching: the replay, the event to dispatch next and the ticks of its
    // run already played; the watcher's Escape ends the watching.
    const Replay *watched;
    int next_event;
    int32_t ticks_played_of_run;
    bool any_button_ends;
    bool watching_ended;
};

bool game_loop_has_ended(void *data) { return game_has_ended(static_cast<GameLoop *>(data)->game); }

// The game's tick: the frame the previous tick and the buttons since left,
// recorded, then the rules' tick.
void play_tick(GameLoop &loop) {
    compose_screen_frame();
    show_composed_frame(loop.screen);
    if (platform_traits.records_games) {
        if (loop.watched == nullptr)
            replay_add_tick(recorded_game(), loop.frames_digest);
        else
            loop.frames_digest = replay_digest_add_frame(loop.frames_digest);
    }
    game_tick(loop.game);
}

void game_tick_step(void *data) { play_tick(*static_cast<GameLoop *>(data)); }

void game_button_step(void *data, int button) {
    GameLoop &loop = *static_cast<GameLoop *>(data);
    if (platform_traits.records_games) replay_add_press(recorded_game(), button);
    game_button(loop.game, button);
}

// Watching: each tick of the timer dispatches the replay's presses up to its
// next tick, then that tick, so the game runs at its own pace and the
// presses fall between the same frames as they did.
bool watching_has_ended(void *data) {
    const GameLoop &loop = *static_cast<GameLoop *>(data);
    return loop.watching_ended || game_has_ended(loop.game) || loop.next_event >= loop.watched->event_count;
}

void watching_tick_step(void *data) {
    GameLoop &loop = *static_cast<GameLoop *>(data);
    const Replay &replay = *loop.watched;
    while (loop.next_event < replay.event_count && !game_has_ended(loop.game)) {
        const ReplayEvent event = replay.events[loop.next_event];
        if (replay_is_press(event)) {
            game_button(loop.game, replay_button_of(event));
            ++loop.next_event;
            continue;
        }
        play_tick(loop);
        if (++loop.ticks_played_of_run == event) {
            loop.ticks_played_of_run = 0;
            ++loop.next_event;
        }
        return;
    }
}

// The watcher's own buttons never reach the game; Escape (or a closed
// window) ends the watching, and so does any of the game's buttons when the
// watching came from the title.
void watching_button_step(void *data, int button) {
    GameLoop &loop = *static_cast<GameLoop *>(data);
    if (button == button_quit || loop.any_button_ends) loop.watching_ended = true;
}

// What run_game and watch_game share: the start of a game, its loop, its end.
int play_game(SDL_Surface *screen, const Replay *watched, bool any_button_ends) {
    GameLoop loop = {};
    loop.screen = screen;
    loop.watched = watched;
    loop.any_button_ends = any_button_ends;
    // The replay's volume presses are heard, but the player's volume stays.
    const int volume_before = volume_step();
    loop.frames_digest = replay_digest_start;
    platform_show_title_screen(false);
    const unsigned seed = watched != nullptr ? watched->seed : platform_game_seed();
    if (platform_traits.records_games) {
        if (watched == nullptr) replay_start(recorded_game(), seed);
    }
    std::srand(seed);
    clear_all(SegmentTable, segment_count);
    loop.game.tick_timer = handle_of(start_tick_timer(game_tick_period_ms));
    set_up_game(loop.game);
    // Nothing is drawn before the first tick: the title's last frame stays.
    const LoopSteps playing = {
        &loop, game_loop_has_ended, game_tick_step, game_button_step, sleep_after_button_ms, true, nullptr};
    const LoopSteps watching = {&loop,  watching_has_ended, watching_tick_step, watching_button_step, 0, true,
                                nullptr};
    run_event_loop(timer_of<SDL_TimerID>(loop.game.tick_timer), watched != nullptr ? watching : playing);
    if (platform_traits.records_games) {
        if (watched == nullptr) replay_finish(recorded_game(), score, loop.frames_digest);
    }
    if (watched != nullptr) set_volume_step(volume_before);
    return loop.game.state;
}
}  // namespace

int run_game(SDL_Surface *screen) { return play_game(screen, nullptr, false); }

int watch_game(SDL_Surface *screen, const Replay &replay, bool any_button_ends) {
    return play_game(screen, &replay, any_button_ends);
}
