// The real program's run: the clock seeds each game, nothing watches the
// frames or the loops, and the launcher really replaces the process.
#include <unistd.h>

#include <cstdio>
#include <ctime>

#include "platform/run_hooks.h"

unsigned platform_game_seed() { return static_cast<unsigned>(std::time(nullptr)); }

void platform_frame_composed(SDL_Surface *) {}

void platform_frame_shown(SDL_Surface *) {}

void platform_loop_entered(RunLoop) {}

void platform_loop_left(RunLoop, int) {}

void platform_shutdown_step(ShutdownStep) {}

void platform_replace_process(const char *directory, const char *program) {
    [[maybe_unused]] const int directory_changed = chdir(directory);
    // What is still in standard output's buffer (the start-up's "ERROR:"
    // lines, on a pipe or in a file) would go with the process.
    std::fflush(stdout);
    execl(program, program, static_cast<char *>(nullptr));
}
