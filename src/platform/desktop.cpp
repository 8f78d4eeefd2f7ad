// A desktop Linux machine: the keyboard and a gamepad stand in for the
// handheld's pad, the window is scaled up sharply and can be closed, and there
// is no launcher to hand back to.
#include "platform/platform.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/buttons.h"

namespace {
bool window_closed = false;

// Settings that sdl12-compat reads when SDL starts. The user's own values,
// set before start-up, win.
struct StartUpSetting {
    const char *name;
    const char *value;
};
const StartUpSetting start_up_settings[] = {
    {"SDL12COMPAT_WINDOW_SCALING", "3"},        // a 960x720 window for the 320x240 screen
    {"SDL12COMPAT_SCALE_METHOD", "nearest"},    // sharp pixels, as on the LCD
    {"SDL12COMPAT_USE_GAME_CONTROLLERS", "1"},  // pads in the standard layout below
};

const char window_title[] = "lcdrive";

// What --help prints: the keys of the tables below, in short. A key added
// there is added here too.
const char usage_text[] =
    "Usage: lcdrive [--help | --version]\n"
    "A driving game on the screen of a segment-LCD handheld: dodge the oncoming\n"
    "cars, pick up cash on the left shoulder and spend it on fuel at the pumps\n"
    "on the right shoulder. Any other argument is ignored.\n"
    "\n"
    "Keys:\n"
    "  Left, A / Right, D          steer one place left / right\n"
    "  Enter, keypad Enter, Space  start a game (title screen)\n"
    "  Escape                      abandon the game; quit (title screen)\n"
    "  Q                           quit (title screen)\n"
    "  + or = / -                  louder / quieter\n"
    "  G                           show or hide the unlit segments faintly\n"
    "Gamepad: the d-pad, the left stick or the shoulder buttons steer, A or\n"
    "Start starts a game, Back abandons the game or quits.\n"
    "\n"
    "The manual: man 6 lcdrive (data/lcdrive.6 in the source), with how to play.\n";

// Key-down only; key repeat is switched off after start-up, so one press is
// one step.
struct KeyBinding {
    SDLKey key;
    int button;
};
const KeyBinding key_bindings[] = {
    {SDLK_LEFT, button_left},             // Left arrow: steer left
    {SDLK_a, button_left},                // A: steer left
    {SDLK_RIGHT, button_right},           // Right arrow: steer right
    {SDLK_d, button_right},               // D: steer right
    {SDLK_RETURN, button_start},          // Enter: start a game
    {SDLK_KP_ENTER, button_start},        // keypad Enter: start a game
    {SDLK_SPACE, button_start},           // Space: start a game
    {SDLK_ESCAPE, button_quit},           // Escape: quit from the title, abandon a game
    {SDLK_q, button_select},              // Q: quit from the title
    {SDLK_PLUS, button_volume_up},        // +: louder
    {SDLK_EQUALS, button_volume_up},      // = (+ without shift): louder
    {SDLK_KP_PLUS, button_volume_up},     // keypad +: louder
    {SDLK_MINUS, button_volume_down},     // -: quieter
    {SDLK_KP_MINUS, button_volume_down},  // keypad -: quieter
    {SDLK_g, press_toggle_ghosts},        // G: show or hide the unlit segments faintly
};
static_assert(sizeof key_bindings / sizeof key_bindings[0] == 15, "fifteen bound keys");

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
struct PadBinding {
    int pad_button;
    int button;
};
const PadBinding pad_bindings[] = {
    {pad_dpad_left, button_left},        // steer left
    {pad_left_shoulder, button_left},    // steer left, as the handheld's shoulder does
    {pad_dpad_right, button_right},      // steer right
    {pad_right_shoulder, button_right},  // steer right, as the handheld's shoulder does
    {pad_a, button_start},               // start a game
    {pad_start, button_start},           // start a game
    {pad_back, button_quit},             // quit from the title, abandon a game
};
static_assert(sizeof pad_bindings / sizeof pad_bindings[0] == 7, "seven bound pad buttons");

// The left stick's x axis steers: crossing half its range to one side is one
// press, and it must come back inside before that side presses again.
constexpr Uint8 left_stick_x_axis = 0;
constexpr int stick_press_threshold = 16384;
// A pad whose d-pad is a hat rather than buttons steers with its first hat.
constexpr Uint8 steering_hat = 0;

// Which way the stick or a hat points across: -1 left, 0 neither, 1 right.
int stick_side = 0;
int hat_side = 0;

int button_for_key(SDLKey key) {
    for (const KeyBinding &binding : key_bindings)
        if (binding.key == key) return binding.button;
    return no_button;
}

int button_for_pad(int pad_button) {
    for (const PadBinding &binding : pad_bindings)
        if (binding.pad_button == pad_button) return binding.button;
    return no_button;
}

int stick_axis_side(Sint16 value) {
    if (value < -stick_press_threshold) return -1;
    if (value > stick_press_threshold) return 1;
    return 0;
}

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
        SDL_SetError("no display found (neither the X server DISPLAY=%s nor the Wayland display "
                     "WAYLAND_DISPLAY=%s can be reached)",
                     x_display, wayland_display);
    }
}

// A press when the side changes to left or right, none while it stays or
// comes back to the middle.
int steer_on_side_change(int &side, int new_side) {
    const int old_side = side;
    side = new_side;
    if (new_side == old_side || new_side == 0) return no_button;
    return new_side < 0 ? button_left : button_right;
}
}  // namespace

bool platform_answer_arguments(int argc, char **argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(usage_text, stdout);
            return true;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::puts("lcdrive " LCDRIVE_VERSION);
            return true;
        }
    }
    return false;
}

void platform_before_video() {
    for (const StartUpSetting &setting : start_up_settings) setenv(setting.name, setting.value, 0);
}

bool platform_before_video_mode() {
    if (video_driver_unseen()) {
        explain_missing_display();
        return false;
    }
    return true;
}

void platform_after_video() {
    SDL_WM_SetCaption(window_title, window_title);
    SDL_EnableKeyRepeat(0, 0);
}

int platform_button_down(const SDL_Event &event) {
    switch (event.type) {
        case SDL_KEYDOWN:
            return button_for_key(event.key.keysym.sym);
        case SDL_JOYBUTTONDOWN:
            return button_for_pad(event.jbutton.button);
        case SDL_JOYAXISMOTION:
            if (event.jaxis.axis != left_stick_x_axis) return no_button;
            return steer_on_side_change(stick_side, stick_axis_side(event.jaxis.value));
        case SDL_JOYHATMOTION:
            if (event.jhat.hat != steering_hat) return no_button;
            return steer_on_side_change(hat_side, hat_value_side(event.jhat.value));
        case SDL_QUIT:
            // Closing the window (or Ctrl-C, or SIGTERM, which SDL turns into the
            // same event) abandons the game being played, and the title screen
            // then quits at once: the normal shutdown releases everything.
            window_closed = true;
            return button_quit;
        default:
            return no_button;
    }
}

bool platform_quit_requested() { return window_closed; }

bool platform_can_toggle_ghosts() { return true; }

void platform_hand_back() {}
