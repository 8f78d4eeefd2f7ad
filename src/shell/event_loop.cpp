// The shared event loop: both interactive loops learn that they must end only
// when they wake for their next event.
#include "shell/event_loop.h"

#include <atomic>

#include "display/ghosts.h"
#include "game/buttons.h"
#include "platform/platform.h"
#include "shell/kept.h"
#include "shell/screen_overlays.h"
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
    if (platform_traits.draws_paused_sign) show_paused_sign(true);
}

void resume_game(Pause &pause) {
    if (!pause.paused) return;
    pause.paused = false;
    if (pause.clip_held) SDL_PauseAudio(0);
    pause.clip_held = false;
    platform_show_paused(false);
    show_paused_sign(false);
}

// While paused, only these reach the game: it can still be abandoned, and
// the volume changes silently, as it always does in a game.
bool works_while_paused(int button) {
    return button == button_quit || button == button_volume_up || button == button_volume_down;
}

// What takes the keys card away: a key, a pad's button, a tap or a click.
bool is_a_press(const SDL_Event &event) {
    return event.type == SDL_KEYDOWN || event.type == SDL_JOYBUTTONDOWN || event.type == SDL_MOUSEBUTTONDOWN;
}

// What one run of the loop holds for the shell's own presses.
struct LoopRun {
    const LoopSteps &steps;
    Pause pause;
};

void toggle_pause(LoopRun &run) {
    if (run.pause.paused)
        resume_game(run.pause);
    else
        pause_game(run.pause);
}

// The title does not pause: there the pad's Start starts a game.
void start_or_toggle_pause(LoopRun &run) {
    if (run.steps.can_pause)
        toggle_pause(run);
    else
        run.steps.button_step(run.steps.loop_data, button_start);
}

// Losing the focus pauses a game; nothing resumes it but the player.
void pause_only(LoopRun &run) { pause_game(run.pause); }

// Only the frames change: the next tick's frame shows the ghosts or hides
// them, and the game never sees the key.
void toggle_ghosts_press(LoopRun &) { toggle_ghosts(); }

// Silence, heard nowhere else: the clips go on starting and ending unheard.
void toggle_mute(LoopRun &) {
    clip_player.muted.store(!clip_player.muted.load());
    keep_sound_if_changed();
}

// F1, H: the keys card over the picture, a game paused under it.
void show_keys(LoopRun &run) {
    if (run.steps.can_pause) pause_game(run.pause);
    show_keys_card(true);
}

// W on the title: the title's loop ends, and the best game kept is watched.
void watch_best_game_press(LoopRun &run) {
    if (run.steps.watch_step != nullptr) run.steps.watch_step(run.steps.loop_data);
}

// The shell's own presses (platform.h). None reaches a loop's button step;
// a press not in this table is a handheld button.
struct ShellPressRule {
    int press;
    bool on_title;      // works on the title screen too, not only in a game
    bool while_paused;  // works while a game is paused
    void (*act)(LoopRun &run);
};
const ShellPressRule shell_press_rules[] = {
    {press_toggle_pause, false, true, toggle_pause},                   // P, Pause
    {press_start_or_toggle_pause, true, true, start_or_toggle_pause},  // a pad's Start
    {press_pause, false, true, pause_only},                            // the focus lost
    {press_toggle_ghosts, true, true, toggle_ghosts_press},            // G
    {press_toggle_mute, true, true, toggle_mute},                      // M
    {press_show_keys, true, true, show_keys},                          // F1, H
    {press_watch_best_game, true, false, watch_best_game_press},       // W, on the title only
};

const ShellPressRule *shell_press_rule(int press) {
    for (const ShellPressRule &rule : shell_press_rules)
        if (rule.press == press) return &rule;
    return nullptr;
}

// One press of either kind, as the loop dispatches it. True when it reached
// the loop's button step.
bool dispatch_press(LoopRun &run, int button) {
    if (const ShellPressRule *rule = shell_press_rule(button)) {
        const bool works =
            (run.steps.can_pause || rule->on_title) && (!run.pause.paused || rule->while_paused);
        if (works) rule->act(run);
        return false;
    }
    if (run.pause.paused && !works_while_paused(button)) return false;
    run.steps.button_step(run.steps.loop_data, button);
    keep_sound_if_changed();
    return true;
}
}  // namespace

Uint32 tick_callback(Uint32 interval_ms, void *) {
    SDL_Event tick = {};
    tick.user.type = tick_event_type;
    tick.user.code = 0;
    tick.user.data1 = nullptr;
    tick.user.data2 = nullptr;
    if (!platform_traits.ticks_never_pile_up) {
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
    LoopRun run = {steps, {false, false}};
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
        // Under the keys card the title stands still too, so that no frame
        // is drawn over the card.
        if (event.type == tick_event_type) {
            if (!run.pause.paused && !screen_overlays().keys_card) steps.tick_step(steps.loop_data);
            continue;
        }
        const int button = platform_button_down(event);
        // Any press takes the card away and does nothing else; a game stays
        // paused after it.
        if (screen_overlays().keys_card) {
            if (is_a_press(event)) show_keys_card(false);
            continue;
        }
        if (button == no_button) continue;
        // The sleep paces the game's buttons only: a storm of focus changes or
        // G presses must not hold back the next press that plays.
        if (dispatch_press(run, button) && steps.sleep_after_button_ms > 0)
            SDL_Delay(steps.sleep_after_button_ms);
    }
    // A game that ends paused leaves the pause sign and its held clip behind.
    if (run.pause.paused) platform_show_paused(false);
    clear_screen_overlays();
    SDL_RemoveTimer(timer);
}
