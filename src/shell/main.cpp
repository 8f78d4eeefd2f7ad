// The entry point. The program reads no arguments, settings or files.
#include "shell/program.h"

int main(int, char **) { return run_program(); }
