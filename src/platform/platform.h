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
    press_toggle_pause = 100,           // P, Pause: pause or resume a game
    press_pause = 101,                  // the window or page lost the focus: pause, never resume
    press_toggle_ghosts = 102,          // G: show or hide the unlit segments faintly
    press_start_or_toggle_pause = 103,  // a pad's Start: start a game from the title, pause or resume one
    press_toggle_mute = 104,            // M: mute or unmute the sound
    press_show_keys = 105,              // F1, H: the keys card over the picture, until any key
    press_watch_best_game = 106,        // W: watch the best game kept, from the title
};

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
// True when the shell draws a paused sign over the picture while a game is
// paused; false where the binding shows its own (the page) or none.
bool platform_draws_paused_sign();

// True when platform_button_down may return press_toggle_ghosts: the shell
// then makes the ghost pictures at start-up. False on the handheld.
bool platform_can_toggle_ghosts();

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
// Once at start-up, when the sound device cannot be opened. True when the
// game then plays on without sound (every clip is simply not heard), which
// the shell says once on standard error; false when the start-up writes its
// "ERROR:" lines and hands back at once, before loading anything.
bool platform_plays_without_sound();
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
// ---- What a player keeps between runs (shell/kept.cpp decides what and
// when; the binding says where): each record is one short text, read and
// replaced whole.
enum class KeptRecord { best_score, sound, last_game, best_game };

// False on the handheld, which keeps nothing and says nothing: then none of
// the calls below is made.
bool platform_keeps_records();
// Null when records can be kept; otherwise why not, for a person (no home
// folder), said once at start-up.
const char *platform_records_unavailable();
// Where the record is kept, for a person: a path, or the page's storage.
const char *platform_record_place(KeptRecord record);
enum class RecordReading {
    found,        // the record's text is in the buffer, NUL-terminated
    absent,       // nothing kept yet
    unreachable,  // there, but it cannot be read: `text` says why
};
RecordReading platform_read_record(KeptRecord record, char *text, int size);
// Moves a record that could not be understood out of the way, keeping it
// whole beside the others; `where` receives its new place, or why it stayed.
bool platform_set_record_aside(KeptRecord record, char *where, int size);
// Replaces the record whole with `text` (never half-written: the old one
// stays until the new one is complete). False with the reason in `why`.
bool platform_write_record(KeptRecord record, const char *text, char *why, int size);
// Around a read that decides a write: another copy of the game keeping the
// same records waits meanwhile.
void platform_hold_records(bool held);
// One line for the player about the records (standard error, or the page).
void platform_say_about_records(const char *line);
// What the title of the window or the page's help shows beside the game:
// the best score kept, whether the game just ended made it, the mute.
struct KeptView {
    int best_score;
    bool new_best;
    bool muted;
};
void platform_show_kept(const KeptView &view);

// Main thread, when the best game kept is watched from the title (true) and
// when the watching ends (false): say so outside the frame (the window's
// title, the page).
void platform_show_watching(bool watching);
// Main thread, when the title screen comes (true) and when a game starts
// (false): the first title screen says outside the frame how to see the keys.
void platform_show_title_screen(bool on_title);
// True when the tick timer must never let ticks pile up in SDL's queue: a
// tick that finds the last one still waiting is left out, so a program held
// up for a while does not play the missed ticks out in a burst, and presses
// and quit requests always find room. Read on SDL's timer thread.
bool platform_ticks_never_pile_up();
// True when every composed frame is handed to the screen, changed or not (the
// handheld, whose frames are the LCD's own); false when a frame that shows
// just what the screen already shows is left out, which spares the desktop's
// and the page's scaling and presenting.
bool platform_presents_every_frame();
// At the very end: hand the machine back to whatever started the game.
// Returns only if that is impossible.
void platform_hand_back();

// ---- The run: how the program meets its process, and where a scripted run
// watches it. real_run.cpp serves the real program and watches nothing;
// scripted.cpp serves the test and benchmark programs, which drive the real
// shell through these calls. Each is chosen when the program is linked.

// The two interactive loops, as the hooks below name them.
enum class RunLoop { title, game };

// The shutdown's steps, in the order they come.
enum class ShutdownStep {
    releasing_scene,  // free_scene is about to release the pictures
    scene_released,   // free_scene has returned; the sound device is still open
    sound_closed,     // close_audio has returned
    handing_back,     // platform_hand_back is about to run (also after a sound failure)
};

// run_game, at the start of every game: the seed for rand. The real program
// takes the time in whole seconds, so games started within the same second
// draw the same road.
unsigned platform_game_seed();
// The shell, right after every frame is composed (the splash, the title's
// frames and the game's), whether or not the screen was handed it.
void platform_frame_composed(SDL_Surface *screen);
// The shell, right after platform_frame_composed for a frame that the screen
// was handed (shell/screen_updates.h).
void platform_frame_shown(SDL_Surface *screen);
// run_program, before it runs the title or a game and after that returned
// `result`.
void platform_loop_entered(RunLoop loop);
void platform_loop_left(RunLoop loop, int result);
// run_program, at each step of the shutdown.
void platform_shutdown_step(ShutdownStep step);
// The handheld binding's hand-back: changes to `directory` and replaces the
// process with `program`, whose argument list is its own path alone. Returns
// only if the replacement fails; the directory change's result is not looked
// at, as `program` is an absolute path.
void platform_replace_process(const char *directory, const char *program);
