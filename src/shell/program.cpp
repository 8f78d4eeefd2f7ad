// Start-up, the alternation of title screen and games, and shutdown.
//
// Threads: everything here and in the loops runs on the main thread, which
// owns all game and display state. SDL's timer thread only pushes ticks
// (tick_callback); SDL's audio thread only mixes the current clip
// (mix_callback), which the main thread changes under the audio lock.
#include "shell/program.h"

#include <cstdio>

#include "display/ghosts.h"
#include "display/layout.h"
#include "game/attract.h"
#include "game/score.h"
#include "platform/kept_store.h"
#include "platform/platform.h"
#include "platform/run_hooks.h"
#include "shell/interactive_loops.h"
#include "shell/kept.h"
#include "shell/replays.h"
#include "shell/start_up.h"
#include "sound/clip_player.h"

namespace {
constexpr Uint32 splash_duration_ms = 2000;

// The sound device, after the screen. True when the program goes on, with
// the device open and paused or, where the binding plays without sound,
// without it; false after the start-up's two "ERROR:" lines.
bool start_sound() {
    set_device_buffer_samples(platform_traits.sound_buffer_samples);
    if (!platform_traits.plays_without_sound) {
        if (open_audio()) return true;
        std::puts("ERROR: Unable to initialize audio system.");
        return false;
    }
    if (open_audio_quietly() != AudioOpening::opened)
        std::fprintf(stderr, "lcdrive: no sound device (%s); playing without sound\n", SDL_GetError());
    return true;
}
// W on the title: the best game kept (or a replay the binding handed over
// just before, the page's opened file), watched until it ends or any button,
// then the title again. With none kept, or one that cannot be read, the
// title comes back at once and the binding says why.
void watch_best_game_kept(SDL_Surface *screen) {
    static Replay best_game;
    const Replay *watched = take_handed_replay();
    if (watched == nullptr) {
        char why[256];
        if (!read_kept_best_game(best_game, why, sizeof why)) {
            platform_say_about_records(why);
            return;
        }
        watched = &best_game;
    }
    platform_show_watching(true);
    platform_loop_entered(RunLoop::game);
    const int result = watch_game(screen, *watched, true);
    platform_loop_left(RunLoop::game, result);
    platform_show_watching(false);
}
}  // namespace

int run_program() {
    SDL_Surface *screen = start_video();
    if (!start_sound()) {
        // Nothing is loaded yet and no device is open: straight to the launcher.
        platform_shutdown_step(ShutdownStep::handing_back);
        platform_hand_back();
        return 0;
    }
    if (audio_device_open()) SDL_PauseAudio(1);
    const Replay *watched = platform_traits.records_games ? replay_to_watch() : nullptr;
    // Watching changes nothing kept: the records are read, never written.
    if (watched != nullptr) keep_nothing_this_run();
    load_kept();
    load_scene();
    if (platform_traits.can_toggle_ghosts) make_ghost_layer();
    if (watched != nullptr) {
        // The replay straight away, then the program ends.
        platform_loop_entered(RunLoop::game);
        const int watched_result = watch_game(screen, *watched, false);
        platform_loop_left(RunLoop::game, watched_result);
    } else {
        show_splash(screen, splash_duration_ms);
    }

    // Only the title screen can end the program; a game always returns to it.
    while (watched == nullptr) {
        platform_loop_entered(RunLoop::title);
        const int choice = run_attract(screen);
        platform_loop_left(RunLoop::title, choice);
        if (choice == quit_program) break;
        if (platform_traits.records_games) {
            if (choice == watch_best_game) {
                watch_best_game_kept(screen);
                continue;
            }
        }
        if (choice != start_game) continue;
        kept_game_starting();
        platform_loop_entered(RunLoop::game);
        const int game_result = run_game(screen);
        keep_game_score(score);
        if (platform_traits.records_games) keep_game_replay(recorded_game());
        platform_loop_left(RunLoop::game, game_result);
    }

    free_ghost_layer();
    platform_shutdown_step(ShutdownStep::releasing_scene);
    free_scene();
    platform_shutdown_step(ShutdownStep::scene_released);
    close_audio();
    platform_shutdown_step(ShutdownStep::sound_closed);
    platform_shutdown_step(ShutdownStep::handing_back);
    platform_hand_back();
    // The launcher could not take over: the normal exit runs SDL_Quit.
    return 0;
}
