// The scripted run: each hook hands over to the script's own, and the
// launcher's hand-back is written to standard output instead of leaving the
// program.
#include "platform/scripted.h"

#include <cstdio>

ScriptedRun scripted_run = {1, nullptr, nullptr, nullptr, nullptr, nullptr};

namespace {
unsigned games_seeded = 0;
}

unsigned scripted_game_seed() {
    return scripted_run.first_game_seed + (games_seeded > 0 ? games_seeded - 1 : 0);
}

unsigned platform_game_seed() {
    ++games_seeded;
    return scripted_game_seed();
}

void platform_frame_composed(SDL_Surface *screen) {
    if (scripted_run.frame_composed != nullptr) scripted_run.frame_composed(screen);
}

void platform_frame_shown(SDL_Surface *screen) {
    if (scripted_run.frame_shown != nullptr) scripted_run.frame_shown(screen);
}

void platform_loop_entered(RunLoop loop) {
    if (scripted_run.loop_entered != nullptr) scripted_run.loop_entered(loop);
}

void platform_loop_left(RunLoop loop, int result) {
    if (scripted_run.loop_left != nullptr) scripted_run.loop_left(loop, result);
}

void platform_shutdown_step(ShutdownStep step) {
    if (scripted_run.shutdown_step != nullptr) scripted_run.shutdown_step(step);
}

void platform_replace_process(const char *directory, const char *program) {
    std::printf("chdir %s\nexecl %s with arguments: %s\n", directory, program, program);
    std::fflush(stdout);
}
