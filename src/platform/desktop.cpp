// A desktop Linux machine: the keyboard and a gamepad stand in for the
// handheld's pad, the window is scaled up sharply and can be closed, and there
// is no launcher to hand back to.
#include <SDL_image.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data/lcdrive_icon.xpm"
#include "game/buttons.h"
#include "platform/desktop_keys.h"
#include "platform/desktop_screen.h"
#include "platform/kept_store.h"
#include "platform/keyboard_and_pad.h"
#include "platform/platform.h"
#include "project_facts.h"

namespace {
// Set when SDL reports a closed window or a quit signal. SDL may report it
// from whichever thread pumps its events.
std::atomic<bool> quit_requested{false};

// Settings that sdl12-compat reads when SDL starts. The user's own values,
// set before start-up, win.
struct StartUpSetting {
    const char *name;
    const char *value;
};
const StartUpSetting start_up_settings[] = {
    {"SDL12COMPAT_WINDOW_SCALING", "3"},        // a 960x720 window, until the screen is known
    {"SDL12COMPAT_SCALE_METHOD", "nearest"},    // sharp pixels, as on the LCD
    {"SDL12COMPAT_USE_GAME_CONTROLLERS", "1"},  // pads in the standard layout below
    // Where the window is drawn by Mesa's software renderer (no GPU driver: a
    // virtual machine, a remote desktop), it starts a drawing thread per core
    // and wakes them all for every frame: two draw a 320x240 picture scaled
    // up for about two thirds of the CPU. Other drivers do not read it.
    {"LP_NUM_THREADS", "2"},
};

const char window_scaling_setting[] = "SDL12COMPAT_WINDOW_SCALING";
// Set by the user before start-up: then the window's scale is theirs.
bool window_scale_chosen_by_user = false;

const char window_title[] = "lcdrive";

// What the window's title shows beside the name: set by the shell, once the
// kept records have been read and whenever they or the pause change.
bool paused_shown = false;
bool kept_shown = false;
KeptView kept_view = {};
// While the best game kept is watched from the title, the title says so.
bool watching_shown = false;
// On the first title screen, until a game starts, the title names F1.
bool keys_hint_shown = false;
bool keys_hint_said = false;

// "lcdrive (paused) - new best 01230! - muted - F1: keys", each part only
// when it applies ("new best 01230! (not kept)" when it could not be written):
// a game of a first run with nothing kept is plain
// "lcdrive". In plain ASCII: SDL 2 sets no title at all that the C locale
// cannot hold, and the program keeps the C locale.
void show_window_title() {
    const char dash[] = " - ";
    char best[8 + best_text_size] = "";
    if (kept_shown && kept_view.best_text[0] != '\0')
        std::snprintf(best, sizeof best, "%s%s", dash, kept_view.best_text);
    char title[160];
    std::snprintf(title, sizeof title, "%s%s%s%s%s%s%s%s", window_title,
                  watching_shown ? " - watching the best game" : "", paused_shown ? " (paused)" : "", best,
                  kept_shown && kept_view.muted ? dash : "", kept_shown && kept_view.muted ? "muted" : "",
                  keys_hint_shown ? dash : "", keys_hint_shown ? "F1: keys" : "");
    SDL_WM_SetCaption(title, window_title);
}

// What --help prints: the usage, the game in the one line the build carries
// (CMakeLists.txt's project()), then the keys of the tables below and of the
// shared ones (keyboard_and_pad.cpp) by their names, in short. A key added
// there is added here too, and in the README, the manual page, the keys card
// (keyboard_and_pad.h) and the page's help line: desktop_key_documents_test
// checks all five against the key tables.
const char usage_text[] =
    "Usage: lcdrive [-h | --help | --version]\n"
    "       lcdrive --replay FILE [--check]\n" LCDRIVE_DESCRIPTION_SENTENCE
    "\n"
    "Dodge the oncoming cars, pick up cash on the left shoulder and spend it on\n"
    "fuel at the pumps on the right shoulder.\n"
    "\n"
    "Keys:\n"
    "  Left, A / Right, D            steer one place left / right\n"
    "  Enter, keypad Enter, Space    start a game (title screen)\n"
    "  Escape                        abandon the game; quit (title screen)\n"
    "  Q                             quit (title screen)\n"
    "  +, =, keypad + / -, keypad -  louder / quieter\n"
    "  G                             show or hide the unlit segments faintly\n"
    "  M                             mute or unmute the sound\n"
    "  P, Pause                      pause or resume a game\n"
    "  F11, Alt+Enter                full screen or back to the window\n"
    "  F1, H                         the keys, over the picture (pauses a game)\n"
    "  W                             watch the best game kept (title screen)\n"
    "Gamepad: the d-pad, the left stick or the shoulder buttons steer, A or\n"
    "Start starts a game, Start pauses or resumes one, Back abandons the game\n"
    "or quits. A game also pauses when the window loses the focus.\n"
    "\n"
    "--replay FILE watches a recorded game (P pauses, Escape ends); with --check\n"
    "it plays it with no window and says whether it plays as recorded.\n"
    "\n"
    "The best score, the volume, the mute and the last and best games are kept\n"
    "in $XDG_DATA_HOME/lcdrive (by default ~/.local/share/lcdrive).\n"
    "\n"
    "The manual: man 6 lcdrive (data/lcdrive.6.in in the source), with how to play.\n";

const char version_text[] =
    "lcdrive " LCDRIVE_VERSION
    "\n"
    "Copyright 2026 the lcdrive developers; free software under the MIT licence (SPDX: MIT).\n";

// The desktop's own keys, besides those it shares with the browser
// (keyboard_and_pad.cpp); key repeat is switched off after start-up, so one
// press is one step.
const KeyBinding own_key_bindings[] = {
    {SDLK_KP_ENTER, button_start, "keypad Enter"},  // start a game
    {SDLK_p, press_toggle_pause, "P"},              // pause or resume a game
    {SDLK_PAUSE, press_toggle_pause, "Pause"},      // pause or resume a game
    {SDLK_F1, press_show_keys, "F1"},               // the keys card
    {SDLK_w, press_watch_best_game, "W"},           // watch the best game kept, from the title
};

// The keys that fill the screen or give the window back, with the modifier
// that must be held. Alt and either Enter key is told as "Alt+Enter".
struct FullScreenKey {
    SDLKey key;
    int held;  // SDLMod bits
    const char *name;
};
const FullScreenKey full_screen_keys[] = {
    {SDLK_F11, KMOD_NONE, "F11"},
    {SDLK_RETURN, KMOD_ALT, "Alt+Enter"},
    {SDLK_KP_ENTER, KMOD_ALT, "Alt+Enter"},
};
// The keys card, with the desktop's full-screen keys.
constexpr KeysCardLines keys_card = keys_card_lines("F11, ALT+ENTER");
static_assert(sizeof own_key_bindings / sizeof own_key_bindings[0] == 5,
              "five keys of the desktop's own, twenty-one with the shared ones");

// With SDL12COMPAT_USE_GAME_CONTROLLERS set, joystick 0 is a pad in SDL's
// standard game-controller layout and these are its button numbers. They
// are not the handheld's numbers, so each is translated; the rest do nothing.
enum PadButton {
    pad_a = 0,
    pad_b = 1,
    pad_x = 2,
    pad_y = 3,
    pad_back = 4,
    pad_guide = 5,
    pad_start = 6,
    pad_left_stick = 7,
    pad_right_stick = 8,
    pad_left_shoulder = 9,
    pad_right_shoulder = 10,
    pad_dpad_up = 11,
    pad_dpad_down = 12,
    pad_dpad_left = 13,
    pad_dpad_right = 14,
};
const PadBinding pad_bindings[] = {
    {pad_dpad_left, button_left},              // steer left
    {pad_left_shoulder, button_left},          // steer left, as the handheld's shoulder does
    {pad_dpad_right, button_right},            // steer right
    {pad_right_shoulder, button_right},        // steer right, as the handheld's shoulder does
    {pad_a, button_start},                     // start a game
    {pad_start, press_start_or_toggle_pause},  // start a game from the title, pause or resume one
    {pad_back, button_quit},                   // quit from the title, abandon a game
};
static_assert(sizeof pad_bindings / sizeof pad_bindings[0] == 7, "seven bound pad buttons");

// The left stick's x axis steers: crossing half its range to one side is one
// press, and it must come back inside before that side presses again.
constexpr Uint8 left_stick_x_axis = 0;
// A pad whose d-pad is a hat rather than buttons steers with its first hat.
constexpr Uint8 steering_hat = 0;

// Which way the stick or a hat points across: -1 left, 0 neither, 1 right.
int stick_pointing = 0;
int hat_pointing = 0;

int hat_value_side(Uint8 value) {
    if (value & SDL_HAT_LEFT) return -1;
    if (value & SDL_HAT_RIGHT) return 1;
    return 0;
}

// SDL 2 falls back to one of these when no display can be reached: it draws
// into memory, so the game would run unseen and never end. They are taken
// only when the user names a driver (SDL_VIDEODRIVER), as the tests do.
const char *const unseen_video_drivers[] = {"offscreen", "dummy"};

bool is_set(const char *value) { return value != nullptr && value[0] != '\0'; }

bool video_driver_unseen() {
    if (is_set(std::getenv("SDL_VIDEODRIVER"))) return false;
    char name[32];
    if (SDL_VideoDriverName(name, sizeof name) == nullptr) return false;
    for (const char *unseen : unseen_video_drivers)
        if (std::strcmp(name, unseen) == 0) return true;
    return false;
}

// Why no display was found, for a person: which of the two places that name
// a display were unset, and which named one that could not be reached.
void explain_missing_display() {
    const char *x_display = std::getenv("DISPLAY");
    const char *wayland_display = std::getenv("WAYLAND_DISPLAY");
    if (!is_set(x_display) && !is_set(wayland_display)) {
        SDL_SetError("no display found (DISPLAY and WAYLAND_DISPLAY are unset)");
    } else if (!is_set(wayland_display)) {
        SDL_SetError("no display found (the X server DISPLAY=%s cannot be reached)", x_display);
    } else if (!is_set(x_display)) {
        SDL_SetError("no display found (the Wayland display WAYLAND_DISPLAY=%s cannot be reached)",
                     wayland_display);
    } else {
        SDL_SetError(
            "no display found (neither the X server DISPLAY=%s nor the Wayland display "
            "WAYLAND_DISPLAY=%s can be reached)",
            x_display, wayland_display);
    }
}

// SDL 2 draws the 16-bit screen on no X display of fewer colours (an 8-bit
// one, of 256): its "Couldn't find matching render driver" would not tell a
// player why. Said in the program's words, and refused before the window.
constexpr int least_display_depth_bits = 15;
bool x_display_too_shallow() {
    char driver[32];
    if (SDL_VideoDriverName(driver, sizeof driver) == nullptr || std::strcmp(driver, "x11") != 0)
        return false;
    const int depth = x_display_depth();
    if (depth == 0 || depth >= least_display_depth_bits) return false;
    const char *display = std::getenv("DISPLAY");
    SDL_SetError("the X display DISPLAY=%s has %d bits a pixel (%d colours); the game needs at least %d",
                 display != nullptr ? display : "", depth, 1 << depth, least_display_depth_bits);
    return true;
}

// A press when the side changes to left or right, none while it stays or
// comes back to the middle.
int steer_on_side_change(int &side, int new_side) {
    const int old_side = side;
    side = new_side;
    if (new_side == old_side) return no_button;
    return steer_toward(new_side);
}

// SDL calls this for each event it is about to queue, before it looks for
// room: a quit is recorded even when the queue is full, and even when the
// event that brings it is the one that finds a loop over and is dropped.
int note_quit(const SDL_Event *event) {
    if (event->type == SDL_QUIT) quit_requested.store(true);
    return 1;
}

bool toggles_full_screen(const SDL_keysym &key) {
    for (const FullScreenKey &full_screen : full_screen_keys) {
        const bool held = full_screen.held == KMOD_NONE || (key.mod & full_screen.held) != 0;
        if (key.sym == full_screen.key && held) return true;
    }
    return false;
}

// The screen's last frame, shown again in the window as it is now. A paused
// game presents no frame of its own, so without this its window would stay
// blank, or drawn at its old size, until the game resumed.
void show_screen_again() {
    SDL_Surface *screen = SDL_GetVideoSurface();
    if (screen != nullptr) SDL_UpdateRect(screen, 0, 0, 0, 0);
}

// Full screen keeps the desktop's own mode: sdl12-compat scales the 320x240
// screen up to it, here by the largest whole number that fits, centred. The
// window comes back at its own size, which may be scaled by any factor.
//
// Without a window manager nothing makes the window fill the screen, while
// SDL 2 would draw as if it did, a cropped corner of the picture: the window
// is then kept as it is, and the player told once.
void toggle_full_screen() {
    SDL_Surface *screen = SDL_GetVideoSurface();
    if (screen == nullptr) return;
    if ((screen->flags & SDL_FULLSCREEN) == 0 && x_window_manager() == WindowManager::none) {
        static bool said = false;
        if (!said)
            std::fputs("lcdrive: no window manager to give full screen; the game stays in its window\n",
                       stderr);
        said = true;
        return;
    }
    if (SDL_WM_ToggleFullScreen(screen) == 0) return;
    scale_by_whole_numbers((screen->flags & SDL_FULLSCREEN) != 0);
    show_screen_again();
}

// The window's icon is the menu entry's (data/icon-16.xpm at 64x64), built in, so
// that the program reads no file. SDL 1.2 takes it only before the video
// mode is set, and keeps its own copy. A window without one still plays.
void set_window_icon() {
    SDL_Surface *icon = IMG_ReadXPMFromArray(const_cast<char **>(lcdrive_icon_xpm));
    if (icon == nullptr) return;
    SDL_WM_SetIcon(icon, nullptr);
    SDL_FreeSurface(icon);
}

// The window's scale, chosen before the window opens: the largest that fits
// the usable area of the screen (window_scale_for).
void choose_window_scale() {
    int usable_width = 0;
    int usable_height = 0;
    if (!usable_screen_area(usable_width, usable_height)) return;
    const bool decorated = x_window_manager() != WindowManager::none;
    const int scale = window_scale_for(usable_width, usable_height, decorated);
    char value[16];
    std::snprintf(value, sizeof value, "%d", scale);
    setenv(window_scaling_setting, value, 1);
}

// Losing the keyboard focus, or the window being minimised, pauses a game.
bool loses_the_player(const SDL_ActiveEvent &active) {
    return active.gain == 0 && (active.state & (SDL_APPINPUTFOCUS | SDL_APPACTIVE)) != 0;
}
// Prints `text` on standard output: 0 when all of it was written, else 1
// with the reason on standard error (a full disk, a closed pipe).
int answer_with(const char *text) {
    errno = 0;
    const bool written = std::fputs(text, stdout) >= 0 && std::fflush(stdout) == 0;
    if (written) return 0;
    std::fprintf(stderr, "lcdrive: cannot write to standard output (%s)\n",
                 std::strerror(errno != 0 ? errno : EIO));
    return 1;
}
}  // namespace

extern const PlatformTraits platform_traits = {
    // plays_without_sound: there is no launcher to go back to, and a game
    // ended at once by a missing sound card would be a failure that looks
    // like a quit.
    true,
    // can_toggle_ghosts: G shows the unlit segments faintly.
    true,
    // draws_paused_sign: full screen hides the window's title, so the sign
    // goes over the picture.
    true,
    // keeps_records: in files of the user's data folder (desktop_kept.cpp).
    true,
    // ticks_never_pile_up: a window held up (a stalled X server, a busy
    // machine) must not race through the ticks it missed when it comes back.
    true,
    // presents_every_frame: the window scales every frame it is handed to
    // its own size, so one that shows nothing new is left out. Exposed
    // windows and full-screen toggles show the screen's last frame again
    // (show_screen_again).
    false,
    // records_games: every game, kept as the last and the best game
    // beside the records; --replay and W watch one again.
    true,
    // sound_buffer_samples: 1024 samples (23 ms) wake SDL's audio thread 43
    // times a second where 128 would wake it 344 times. A clip the game
    // starts is first heard at the next buffer, up to 23 ms later than with
    // 128 samples, still within the tick (40 ms) that started it.
    1024,
};

// As command-line programs answer: the first argument decides, and one that
// is none of the options is refused on standard error with status 2.
int platform_answer_arguments(int argc, char **argv) {
    if (argc < 2) return keep_starting;
    const char *argument = argv[1];
    if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0)
        return answer_with(usage_text);
    if (std::strcmp(argument, "--version") == 0) return answer_with(version_text);
    std::fprintf(stderr, "lcdrive: %s '%s'\nTry 'lcdrive --help'.\n",
                 argument[0] == '-' ? "unknown option" : "unexpected argument", argument);
    return 2;
}

void platform_before_video() {
    window_scale_chosen_by_user = std::getenv(window_scaling_setting) != nullptr;
    for (const StartUpSetting &setting : start_up_settings) setenv(setting.name, setting.value, 0);
}

bool platform_before_video_mode() {
    if (video_driver_unseen()) {
        explain_missing_display();
        return false;
    }
    if (x_display_too_shallow()) return false;
    if (!window_scale_chosen_by_user) choose_window_scale();
    set_window_icon();
    return true;
}

void platform_after_video() {
    SDL_WM_SetCaption(window_title, window_title);
    SDL_EnableKeyRepeat(0, 0);
    end_when_the_display_is_lost();
    // A new window has not been closed yet.
    quit_requested.store(false);
    SDL_SetEventFilter(note_quit);
}

int platform_button_down(const SDL_Event &event) {
    switch (event.type) {
        case SDL_KEYDOWN:
            if (toggles_full_screen(event.key.keysym)) {
                toggle_full_screen();
                return no_button;
            }
            return button_for_key(event.key.keysym.sym, own_key_bindings);
        case SDL_JOYBUTTONDOWN:
            return button_for_pad(event.jbutton.button, pad_bindings);
        case SDL_JOYAXISMOTION:
            if (event.jaxis.axis != left_stick_x_axis) return no_button;
            return steer_on_side_change(stick_pointing, stick_side(event.jaxis.value));
        case SDL_JOYHATMOTION:
            if (event.jhat.hat != steering_hat) return no_button;
            return steer_on_side_change(hat_pointing, hat_value_side(event.jhat.value));
        case SDL_ACTIVEEVENT:
            return loses_the_player(event.active) ? press_pause : no_button;
        case SDL_VIDEOEXPOSE:
            // The window was shown again (uncovered, restored, remapped) or
            // took its new size after the window manager finished a full
            // screen toggle: its old picture is gone.
            show_screen_again();
            return no_button;
        case SDL_QUIT:
            // Closing the window (or Ctrl-C, or SIGTERM, which SDL turns into the
            // same event) abandons the game being played, and the title screen
            // then quits at once: the normal shutdown releases everything. The
            // filter has usually noted it already; a quit that was pushed onto
            // the queue directly is noted here.
            quit_requested.store(true);
            return no_button;
        default:
            return no_button;
    }
}

bool platform_quit_requested() { return quit_requested.load(); }

void platform_show_paused(bool paused) {
    paused_shown = paused;
    show_window_title();
}

void platform_show_kept(const KeptView &view) {
    kept_shown = true;
    kept_view = view;
    show_window_title();
}

void platform_show_watching(bool watching) {
    watching_shown = watching;
    show_window_title();
}

void platform_show_title_screen(bool on_title) {
    if (!on_title) keys_hint_said = true;
    keys_hint_shown = on_title && !keys_hint_said;
    show_window_title();
}

KeysCard platform_keys_card() { return keys_card_of(keys_card); }

// The shell draws both the card and the sign, and hides the sign itself; the
// window's title says paused under the card as before.
void platform_show_keys_card(bool) {}

void platform_hand_back() {}

std::vector<std::string> desktop_key_names() {
    std::vector<std::string> names = shared_key_names();
    for (const KeyBinding &binding : own_key_bindings) names.emplace_back(binding.name);
    for (const FullScreenKey &full_screen : full_screen_keys) names.emplace_back(full_screen.name);
    return names;
}
