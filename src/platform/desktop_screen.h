// What the desktop learns of the screen its window opens on: the usable area
// (without panels and docks), whether a window manager runs, and the window's
// scale that follows from them; and what it asks of SDL 2 and Xlib beyond
// SDL 1.2 once the window is open. Every run-time lookup of SDL 2 and Xlib
// is in desktop_screen.cpp.
#pragma once

// What the program knows of a window manager on the X display.
enum class WindowManager {
    running,  // one has announced itself on the root window
    none,     // the X display has none: no decorations, no full screen
    unknown,  // no X display or no Xlib to ask (Wayland, classic SDL's own)
};

// Main thread: asks the X server named by DISPLAY over a connection of its own,
// through Xlib loaded at run time.
WindowManager x_window_manager();

// Main thread: the bits a pixel of the X display's default screen, over a
// connection of its own; 0 where there is no X display or no Xlib to ask.
int x_display_depth();

// Main thread, after SDL_Init: the usable area of the first display as SDL 2
// under sdl12-compat reports it (on X11 the window manager's _NET_WORKAREA
// cut to the display, else the whole display). False under any other SDL 1.2,
// which does not scale its window anyway.
bool usable_screen_area(int &width, int &height);

// The largest whole scale of the 320x240 screen, at most 3, for which the
// window and, when `decorated`, the window manager's title bar and borders
// fit the usable area; above 3 only where that larger window still leaves a
// sixth of the area free. Never below 1.
int window_scale_for(int usable_width, int usable_height, bool decorated);

// Main thread, on each full-screen toggle: under sdl12-compat, scales the
// picture by whole numbers only (true, full screen) or by any factor that
// fits the window (false), through SDL 2's renderer. Under any other SDL 1.2
// nothing is done.
void scale_by_whole_numbers(bool whole);

// Main thread, once the window is open: where SDL talks to an X server, a
// lost display (the server ended, xkill) or a request the server refuses
// (the window destroyed from outside) ends the program at once with one
// line on standard error, instead of Xlib's exit, whose SDL_Quit would spin
// or wait for ever on the dead connection or window.
void end_when_the_display_is_lost();
