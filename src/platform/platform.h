// What the program needs of the machine it runs on. One binding per machine,
// chosen when the program is built: handheld.cpp, desktop.cpp or web.cpp
// in this folder. This header is the binding's face to the shell: what it is
// (its traits), its input, its window and the hand-back. What a player keeps
// is in kept_store.h, and how a run meets its process in run_hooks.h.
#pragma once

#include <SDL.h>

#include <cstdint>

constexpr int no_button = -1;

// Presses that belong to the desktop and browser editions rather than to the
// game: platform_button_down may return them, the event loop acts on them
// itself, and the game's button steps never see them. The handheld's binding
// never returns them.
enum ShellPress {
    press_toggle_pause = 100,           // P, Pause: pause or resume a game
    press_pause = 101,                  // the window or page lost the focus: pause, never resume
    press_toggle_ghosts = 102,          // G: show or hide the unlit segments faintly
    press_start_or_toggle_pause = 103,  // a pad's Start: start a game from the title, pause or resume one
    press_toggle_mute = 104,            // M: mute or unmute the sound
    press_show_keys = 105,              // F1, H: the keys card over the picture, until any key
    press_watch_best_game = 106,        // W: watch the best game kept, from the title
};

// What a binding is, fixed when the program is built: one row each, read by
// the shell (and by the tests, which skip what their build does not do).
struct PlatformTraits {
    // program.cpp, once, when the sound device cannot be opened: true when
    // the game then plays on without sound (every clip is simply not heard),
    // which the shell says once on standard error; false when the start-up
    // writes its "ERROR:" lines and hands back at once, before loading
    // anything.
    bool plays_without_sound;
    // program.cpp, at start-up: true when platform_button_down may return
    // press_toggle_ghosts, and the shell then makes the ghost pictures. False
    // on the handheld.
    bool can_toggle_ghosts;
    // event_loop.cpp, while a game is paused: true when the shell draws a
    // paused sign over the picture; false where the binding shows its own
    // (the page) or none.
    bool draws_paused_sign;
    // kept.cpp, at start-up: false on the handheld, which keeps nothing and
    // says nothing; then none of the calls of kept_store.h is made.
    bool keeps_records;
    // event_loop.cpp's tick timer, on SDL's timer thread: true when ticks
    // must never pile up in SDL's queue. A tick that finds the last one still
    // waiting is left out, so a program held up for a while does not play
    // the missed ticks out in a burst, and presses and quit requests always
    // find room.
    bool ticks_never_pile_up;
    // screen_updates.cpp, for every composed frame: true when it is handed to
    // the screen, changed or not (the handheld, whose frames are the LCD's
    // own); false when a frame that shows just what the screen already shows
    // is left out, which spares the desktop's and the page's scaling and
    // presenting.
    bool presents_every_frame;
    // game_loop.cpp, program.cpp and kept.cpp: true when every game is
    // recorded as a replay, kept as the last and the best game, and
    // replays can be watched (--replay, W on the title); false on the
    // handheld, which records nothing and writes nothing.
    bool records_games;
    // program.cpp, before the sound device opens: the device buffer to ask
    // for, in samples, mixed as the clip player's 128-sample steps when
    // larger (set_device_buffer_samples). 128 on the handheld, whose device
    // buffer is one step; larger where waking the sound thread less often is
    // worth a clip's starting up to one buffer later.
    uint16_t sound_buffer_samples;
};
// Defined by the binding (handheld.cpp, desktop.cpp, web.cpp).
extern const PlatformTraits platform_traits;

// One line of the keys card: keys and what they do, in the banner type's
// capitals, digits and signs.
struct KeysCardLine {
    const char *keys;
    const char *action;
};
struct KeysCard {
    const KeysCardLine *lines;
    int line_count;  // 0 where the binding never returns press_show_keys
};
// The binding's keys card, drawn by the shell over the picture.
KeysCard platform_keys_card();

// First of all, with the program's arguments. The status the program ends
// with at once when the binding has answered them itself (the desktop's
// --help and --version with 0, any other argument with 2), or
// keep_starting to let the start-up go on.
constexpr int keep_starting = -1;
int platform_answer_arguments(int argc, char **argv);
// Before SDL_Init: settings SDL reads when it starts.
void platform_before_video();
// After SDL_Init, before the video mode is set: what SDL takes only then (the
// desktop's window icon). False when the binding refuses the video driver
// that SDL chose, with SDL_SetError saying why: the start-up then stops as
// when the mode cannot be set.
bool platform_before_video_mode();
// After the video mode is set: window title and the like.
void platform_after_video();
// The handheld button number (0 to 18) that this event presses, or
// no_button. Called by the event loop for every event that is not a tick.
int platform_button_down(const SDL_Event &event);
// True once the user asked the program to end outside the game's own buttons
// (a closed window, Ctrl-C, a termination signal). The request is kept here,
// not in SDL's queue, so a full queue or an event that no loop dispatches
// cannot lose it: the event loop acts on it when it next wakes, and the title
// screen then quits at once.
bool platform_quit_requested();
// Main thread, when a game becomes paused (true) or plays on (false): show
// the player that it is paused, outside the 320x240 frame (the window's
// title, the page's sign).
void platform_show_paused(bool paused);
// Main thread (screen_overlays.cpp), when the keys card comes over the
// picture (true) and when it goes (false). A game stays paused under the
// card; a paused sign the binding shows of its own (the page's) is hidden
// while the card shows, as the shell hides the sign it draws.
void platform_show_keys_card(bool shown);
// Main thread, when the best game kept is watched from the title (true) and
// when the watching ends (false): say so outside the frame (the window's
// title, the page).
void platform_show_watching(bool watching);
// Main thread, when the title screen comes (true) and when a game starts
// (false): the first title screen says outside the frame how to see the keys.
void platform_show_title_screen(bool on_title);
// At the very end: hand the machine back to whatever started the game.
// Returns only if that is impossible.
void platform_hand_back();
