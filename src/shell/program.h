// The whole program from start-up to the hand-back.
#pragma once

// Main thread: the entry point's work. Returns 0 only when the hand-back to
// the launcher could not replace the process.
int run_program();
