// The entry point. The program reads no settings, no files but what it keeps
// between runs (shell/kept.h), and no arguments but those its platform
// binding answers by itself (the desktop's --help and --version, and a
// refusal of any other).
#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "shell/program.h"
#include "shell/replays.h"

namespace {
// First thing: a standard descriptor (0, 1 or 2) that the program was started
// with closed is opened on /dev/null. Otherwise the next file a library opens
// takes its number: the X connection as descriptor 1 gets the "ERROR:" lines
// that puts writes, and SDL_Quit then waits for ever for the server.
void keep_standard_descriptors_taken() {
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
        if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free number is this one, as the ones below are open.
        open("/dev/null", descriptor == 0 ? O_RDONLY : O_WRONLY);
    }
}

// `--replay FILE [--check]`, where the build records games: checked at once
// with no window, or read to be watched. The status to end with, or
// keep_starting.
int answer_replay_arguments(int argc, char **argv) {
    const bool check = argc == 4 && std::strcmp(argv[3], "--check") == 0;
    if (argc != 3 && !check) {
        std::fprintf(
            stderr, "lcdrive: --replay takes one replay file, and --check after it\nTry 'lcdrive --help'.\n");
        return 2;
    }
    if (check) return check_replay_file(argv[2]);
    return read_replay_to_watch(argv[2]) ? keep_starting : 2;
}
}  // namespace

int main(int argc, char **argv) {
    keep_standard_descriptors_taken();
    if (platform_traits.records_games) {
        if (argc >= 2 && std::strcmp(argv[1], "--replay") == 0) {
            const int answered = answer_replay_arguments(argc, argv);
            if (answered != keep_starting) return answered;
            return run_program();
        }
    }
    const int answered = platform_answer_arguments(argc, argv);
    if (answered != keep_starting) return answered;
    return run_program();
}
