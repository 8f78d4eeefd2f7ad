// What the program needs of the machine it runs on. One binding per machine,
// chosen when the program is built: handheld.cpp, desktop.cpp or web.cpp
// in this folder.
#pragma once

#include <SDL.h>

constexpr int no_button = -1;

// Presses that belong to the desktop and browser editions rather than to the
// game: platform_button_down may return them, the event loop acts on them
// itself, and the game's button steps never see them. The handheld's binding
// never returns them.
enum ShellPress {
    press_toggle_pause = 100,   // P, Pause, a pad's Start in a game: pause or resume
    press_pause = 101,          // the window or page lost the focus: pause, never resume
    press_toggle_ghosts = 102,  // G: show or hide the unlit segments faintly
};

// Before SDL_Init: settings SDL reads when it starts.
void platform_before_video();
// After the video mode is set: window title and the like.
void platform_after_video();
// The handheld button number (0 to 18) that this event presses, or
// no_button. Called by the event loop for every event that is not a tick.
int platform_button_down(const SDL_Event &event);
// True once the user asked the program to end outside the game's own buttons
// (a closed window); the title screen then quits at once.
bool platform_quit_requested();
// At the very end: hand the machine back to whatever started the game.
// Returns only if that is impossible.
void platform_hand_back();
