// The run: how the program meets its process, and where a scripted run
// watches it. The shell calls these, on the main thread; real_run.cpp serves
// the real program and watches nothing, scripted.cpp serves the test and
// benchmark programs, which drive the real shell through these calls. Each
// is chosen when the program is linked, whatever the binding.
#pragma once

#include <SDL.h>

// The two interactive loops, as the hooks below name them.
enum class RunLoop { title, game };

// The shutdown's steps, in the order they come.
enum class ShutdownStep {
    releasing_scene,  // free_scene is about to release the pictures
    scene_released,   // free_scene has returned; the sound device is still open
    sound_closed,     // close_audio has returned
    handing_back,     // platform_hand_back is about to run (also after a sound failure)
};

// run_game, at the start of every game: the seed for rand. The real program
// takes the time in whole seconds, so games started within the same second
// draw the same road.
unsigned platform_game_seed();
// The shell, right after every frame is composed (the splash, the title's
// frames and the game's), whether or not the screen was handed it.
void platform_frame_composed(SDL_Surface *screen);
// The shell, right after platform_frame_composed for a frame that the screen
// was handed (shell/screen_updates.h).
void platform_frame_shown(SDL_Surface *screen);
// run_program, before it runs the title or a game and after that returned
// `result`.
void platform_loop_entered(RunLoop loop);
void platform_loop_left(RunLoop loop, int result);
// run_program, at each step of the shutdown.
void platform_shutdown_step(ShutdownStep step);
// The handheld binding's hand-back: changes to `directory` and replaces the
// process with `program`, whose argument list is its own path alone. Returns
// only if the replacement fails; the directory change's result is not looked
// at, as `program` is an absolute path.
void platform_replace_process(const char *directory, const char *program);
