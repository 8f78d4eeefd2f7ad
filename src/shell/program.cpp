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
#include "platform/platform.h"
#include "platform/run_hooks.h"
#include "shell/interactive_loops.h"
#include "shell/kept.h"
#include "shell/start_up.h"
#include "sound/clip_player.h"

namespace {
constexpr Uint32 splash_duration_ms = 2000;

// The sound device, after the screen. True when the program goes on, with
// the device open and paused or, where the binding plays without sound,
// without it; false after the start-up's two "ERROR:" lines.
bool start_sound() {
    if (!platform_traits.plays_without_sound) {
        if (open_audio()) return true;
        std::puts("ERROR: Unable to initialize audio system.");
        return false;
    }
    if (open_audio_quietly() != AudioOpening::opened)
        std::fprintf(stderr, "lcdrive: no sound device (%s); playing without sound\n", SDL_GetError());
    return true;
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
    load_kept();
    load_scene();
    if (platform_traits.can_toggle_ghosts) make_ghost_layer();
    show_splash(screen, splash_duration_ms);

    // Only the title screen can end the program; a game always returns to it.
    for (;;) {
        platform_loop_entered(RunLoop::title);
        const int choice = run_attract(screen);
        platform_loop_left(RunLoop::title, choice);
        if (choice == quit_program) break;
        if (choice != start_game) continue;
        kept_game_starting();
        platform_loop_entered(RunLoop::game);
        const int game_result = run_game(screen);
        keep_game_score(score);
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
