// The entry point. The program reads no settings, no files but what it keeps
// between runs (shell/kept.h), and no arguments but those its platform
// binding answers by itself (the desktop's --help and --version, and a
// refusal of any other).
#include <fcntl.h>

#include <cerrno>

#include "platform/platform.h"
#include "shell/program.h"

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
}  // namespace

int main(int argc, char **argv) {
    keep_standard_descriptors_taken();
    const int answered = platform_answer_arguments(argc, argv);
    if (answered != keep_starting) return answered;
    return run_program();
}
