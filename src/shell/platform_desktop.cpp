// A desktop Linux machine: the keyboard stands in for the handheld's pad, the
// window can be closed, and there is no launcher to hand back to.
#include "shell/platform.h"

#include "game/buttons.h"

namespace {
bool window_closed = false;

// Key-down only, and SDL 1.2 sends no key repeats unless asked, so one press
// is one step.
struct KeyBinding {
    SDLKey key;
    int button;
};
const KeyBinding key_bindings[] = {
    {SDLK_LEFT, button_left},          // steer left
    {SDLK_a, button_left},
    {SDLK_RIGHT, button_right},        // steer right
    {SDLK_d, button_right},
    {SDLK_RETURN, button_start},       // start a game
    {SDLK_KP_ENTER, button_start},
    {SDLK_SPACE, button_start},
    {SDLK_ESCAPE, button_quit},        // quit from the title, abandon a game
    {SDLK_q, button_select},           // quit from the title
    {SDLK_PLUS, button_volume_up},     // louder
    {SDLK_EQUALS, button_volume_up},
    {SDLK_KP_PLUS, button_volume_up},
    {SDLK_MINUS, button_volume_down},  // quieter
    {SDLK_KP_MINUS, button_volume_down},
};

int button_for_key(SDLKey key) {
    for (const KeyBinding &binding : key_bindings)
        if (binding.key == key) return binding.button;
    return no_button;
}
}  // namespace

void platform_before_video() {}

void platform_after_video() { SDL_WM_SetCaption("lcdrive", "lcdrive"); }

int platform_button_down(const SDL_Event &event) {
    switch (event.type) {
    case SDL_KEYDOWN:
        return button_for_key(event.key.keysym.sym);
    case SDL_QUIT:
        // Closing the window ends the game being played and then the program,
        // through the normal shutdown.
        window_closed = true;
        return button_quit;
    default:
        return no_button;
    }
}

bool platform_quit_requested() { return window_closed; }

void platform_hand_back() {}
