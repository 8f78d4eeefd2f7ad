// The GP2X handheld: joystick 0 is the button pad, and on quitting the
// launcher menu replaces the game. It keeps nothing between runs
// (null_kept.cpp).
#include "platform/platform.h"
#include "platform/run_hooks.h"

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

extern const PlatformTraits platform_traits = {
    false,  // plays_without_sound: without its sound the game goes back to the launcher, which can say why
    false,  // can_toggle_ghosts: the handheld's frames are the LCD's own, without ghosts
    false,  // draws_paused_sign: a game on the handheld never pauses
    false,  // keeps_records: the handheld keeps nothing between runs and says nothing of it
    false,  // ticks_never_pile_up: the handheld's timer pushes every tick, and a full queue loses ticks
    true,   // presents_every_frame: the LCD's frames, every one, as the device has always shown them
    false,  // records_games: the handheld records nothing and writes nothing
    128,    // sound_buffer_samples: one step of the clip player, as the device has always played
};

// The launcher starts the game with no arguments, and any given are ignored.
int platform_answer_arguments(int, char **) { return keep_starting; }

// Never called: the handheld records no games to watch.
void platform_show_watching(bool) {}

void platform_before_video() {}

// The screen is the handheld's own: whatever SDL found is it.
bool platform_before_video_mode() { return true; }

void platform_after_video() {}

int platform_button_down(const SDL_Event &event) {
    // The pad's numbers are the game's numbers. Everything else, the quit
    // event that a signal queues included, is ignored.
    if (event.type != SDL_JOYBUTTONDOWN) return no_button;
    return event.jbutton.button;
}

bool platform_quit_requested() { return false; }

// A game on the handheld never pauses.
void platform_show_paused(bool) {}

// The device has no menu of its own while the game runs: the launcher must
// take over this process.
void platform_hand_back() { platform_replace_process(launcher_directory, launcher_program); }

// The handheld shows nothing over its frames.
KeysCard platform_keys_card() { return {nullptr, 0}; }
void platform_show_keys_card(bool) {}  // never called: there is no card

void platform_show_title_screen(bool) {}
