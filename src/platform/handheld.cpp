// The GP2X handheld: joystick 0 is the button pad, and on quitting the
// launcher menu replaces the game.
#include "platform/platform.h"

// The launcher's folder on the device. Only a test build of the program names
// another one, a launcher of the test's own (tests/CMakeLists.txt); the
// program has no setting for it.
#ifndef LCDRIVE_LAUNCHER_DIRECTORY
#define LCDRIVE_LAUNCHER_DIRECTORY "/usr/gp2x"
#endif

namespace {
const char launcher_directory[] = LCDRIVE_LAUNCHER_DIRECTORY;
const char launcher_program[] = LCDRIVE_LAUNCHER_DIRECTORY "/gp2xmenu";
}  // namespace

// The launcher starts the game with no arguments, and any given are ignored.
int platform_answer_arguments(int, char **) { return keep_starting; }

void platform_before_video() {}

// The screen is the handheld's own: whatever SDL found is it.
bool platform_before_video_mode() { return true; }

void platform_after_video() {}

// Without its sound the game goes back to the launcher, which can say why.
bool platform_plays_without_sound() { return false; }

int platform_button_down(const SDL_Event &event) {
    // The pad's numbers are the game's numbers. Everything else, the quit
    // event that a signal queues included, is ignored.
    if (event.type != SDL_JOYBUTTONDOWN) return no_button;
    return event.jbutton.button;
}

bool platform_quit_requested() { return false; }

// The handheld's frames are the LCD's own: no ghosts.
bool platform_can_toggle_ghosts() { return false; }

// A game on the handheld never pauses.
void platform_show_paused(bool) {}

// The handheld keeps nothing between runs and shows nothing beside the
// game: the shell asks nothing more of the calls below.
bool platform_keeps_records() { return false; }
const char *platform_records_unavailable() { return "the handheld keeps nothing"; }
const char *platform_record_place(KeptRecord) { return ""; }
RecordReading platform_read_record(KeptRecord, char *, int) { return RecordReading::absent; }
bool platform_set_record_aside(KeptRecord, char *, int) { return false; }
bool platform_write_record(KeptRecord, const char *, char *, int) { return false; }
void platform_hold_records(bool) {}
void platform_say_about_records(const char *) {}
void platform_show_kept(const KeptView &) {}

// The handheld's timer pushes every tick, and a full queue loses ticks.
bool platform_ticks_never_pile_up() { return false; }

// The LCD's frames, every one, as the device has always shown them.
bool platform_presents_every_frame() { return true; }

// The device has no menu of its own while the game runs: the launcher must
// take over this process.
void platform_hand_back() { platform_replace_process(launcher_directory, launcher_program); }

// The handheld shows nothing over its frames.
KeysCard platform_keys_card() { return {nullptr, 0}; }

bool platform_draws_paused_sign() { return false; }

void platform_show_title_screen(bool) {}
