// The shared event loop: both interactive loops learn that they must end only
// when they wake for their next event.
#include "shell/event_loop.h"

#include <atomic>

#include "display/ghosts.h"
#include "game/buttons.h"
#include "platform/platform.h"
#include "sound/clip_player.h"

namespace {
// Set on the timer thread when a tick is queued, cleared on the main thread
// when the loop takes one. Only looked at when ticks must not pile up.
std::atomic<bool> tick_waiting{false};

// The sound while a game is paused: the device is held where it is, and a
// clip that was playing goes on from the same sample on resuming.
bool hold_sound() {
    if (!audio_device_open()) return false;
    // Under the lock the mix callback is not running, so it cannot end its
    // clip (and pause the device itself) between the look and the pause.
    SDL_LockAudio();
    const bool was_playing = SDL_GetAudioStatus() == SDL_AUDIO_PLAYING;
    SDL_PauseAudio(1);
    SDL_UnlockAudio();
    return was_playing;
}

struct Pause {
    bool paused;
    bool clip_held;  // a clip was playing when the game paused
};

void pause_game(Pause &pause) {
    if (pause.paused) return;
    pause.paused = true;
    pause.clip_held = hold_sound();
    platform_show_paused(true);
}

void resume_game(Pause &pause) {
    if (!pause.paused) return;
    pause.paused = false;
    if (pause.clip_held) SDL_PauseAudio(0);
    pause.clip_held = false;
    platform_show_paused(false);
}

// While paused, only these reach the game: it can still be abandoned, and
// the volume changes silently, as it always does in a game.
bool works_while_paused(int button) {
    return button == button_quit || button == button_volume_up || button == button_volume_down;
}
}  // namespace

Uint32 tick_callback(Uint32 interval_ms, void *) {
    SDL_Event tick = {};
    tick.user.type = tick_event_type;
    tick.user.code = 0;
    tick.user.data1 = nullptr;
    tick.user.data2 = nullptr;
    if (!platform_ticks_never_pile_up()) {
        // A full queue loses this tick; the timer keeps running.
        SDL_PushEvent(&tick);
        return interval_ms;
    }
    // The last tick is still waiting: the program is held up somewhere, and
    // this one would only be played out late, in a burst with the others.
    if (tick_waiting.exchange(true)) return interval_ms;
    if (SDL_PushEvent(&tick) < 0) tick_waiting.store(false);
    return interval_ms;
}

SDL_TimerID start_tick_timer(Uint32 period_ms) {
    tick_waiting.store(false);
    return SDL_AddTimer(period_ms, tick_callback, nullptr);
}

void run_event_loop(SDL_TimerID timer, const LoopSteps &steps) {
    Pause pause = {false, false};
    SDL_Event event;
    while (SDL_WaitEvent(&event) == 1) {
        if (event.type == tick_event_type) tick_waiting.store(false);
        // A quit request ends a game or the title whatever event comes with
        // it, even one that finds the loop over.
        if (platform_quit_requested()) {
            if (!steps.has_ended(steps.loop_data)) steps.button_step(steps.loop_data, button_quit);
            break;
        }
        // Tested before dispatch, so the event that finds the loop over is lost.
        if (steps.has_ended(steps.loop_data)) break;
        if (event.type == tick_event_type) {
            if (!pause.paused) steps.tick_step(steps.loop_data);
            continue;
        }
        int button = platform_button_down(event);
        if (button == no_button) continue;
        // Only the frames change: the next tick's frame shows the ghosts or
        // hides them, and the game never sees the key.
        if (button == press_toggle_ghosts) {
            toggle_ghosts();
            continue;
        }
        if (button == press_toggle_pause || button == press_start_or_toggle_pause) {
            // The title does not pause: there the pad's Start starts a game,
            // and P or Pause does nothing.
            if (!steps.can_pause) {
                if (button == press_toggle_pause) continue;
                button = button_start;
            } else if (pause.paused) {
                resume_game(pause);
            } else {
                pause_game(pause);
            }
        } else if (button == press_pause && steps.can_pause) {
            // Losing the focus pauses a game; nothing resumes it but the player.
            pause_game(pause);
        }
        // The shell's own presses never reach the loop's button step.
        const bool for_the_loop = button < press_toggle_pause && (!pause.paused || works_while_paused(button));
        if (!for_the_loop) continue;
        steps.button_step(steps.loop_data, button);
        // The sleep paces the game's buttons only: a storm of focus changes or
        // G presses must not hold back the next press that plays.
        if (steps.sleep_after_button_ms > 0) SDL_Delay(steps.sleep_after_button_ms);
    }
    // A game that ends paused leaves the pause sign and its held clip behind.
    if (pause.paused) platform_show_paused(false);
    SDL_RemoveTimer(timer);
}
