// The entry point. The program reads no settings or files, and no arguments
// but those its platform binding answers by itself (the desktop's --help and
// --version).
#include "platform/platform.h"
#include "shell/program.h"

int main(int argc, char **argv) {
    if (platform_answer_arguments(argc, argv)) return 0;
    return run_program();
}
