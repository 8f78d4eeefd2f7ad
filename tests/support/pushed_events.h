// Events pushed onto SDL's queue as the timer, the window, the keyboard and
// the pad push them, for the programs that drive the real loops: the tests,
// the scripted program and the benchmark player.
#pragma once

#include <SDL.h>

// The game's tick, as the tick timer pushes it.
void push_tick();
// SDL's quit event, as closing the window (or a signal) makes it.
void push_quit();

// A key's press (down) or release, with the modifier keys held.
void push_key(SDLKey key, bool down, SDLMod mod = KMOD_NONE);
void push_key_down(SDLKey key);
// A button of joystick 0 pressed (down) or released, by its own number.
void push_pad_button(int pad_button, bool down);

// The press (down) or release of a handheld button as this build's platform
// binding receives it: the pad's own numbers on the handheld, one bound key
// for each on the desktop. False, with nothing pushed, when no key stands
// for the button.
bool push_button(int button, bool down);
