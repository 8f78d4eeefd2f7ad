// Events pushed onto SDL's queue as the timer and the window push them, for
// the programs that drive the real loops: the tests and the scripted program.
#pragma once

// The game's tick, as the tick timer pushes it.
void push_tick();
// SDL's quit event, as closing the window (or a signal) makes it.
void push_quit();
