// The keys and the stick rule that the desktop and browser bindings share.
#include "platform/keyboard_and_pad.h"

#include "game/buttons.h"
#include "platform/platform.h"

namespace {
// Key-down only: both editions give one press per press (key repeat is off
// on the desktop, the page drops the browser's repeats).
const KeyBinding shared_key_bindings[] = {
    {SDLK_LEFT, button_left, "Left"},                 // steer left
    {SDLK_a, button_left, "A"},                       // steer left
    {SDLK_RIGHT, button_right, "Right"},              // steer right
    {SDLK_d, button_right, "D"},                      // steer right
    {SDLK_RETURN, button_start, "Enter"},             // start a game
    {SDLK_SPACE, button_start, "Space"},              // start a game
    {SDLK_ESCAPE, button_quit, "Escape"},             // quit from the title, abandon a game
    {SDLK_q, button_select, "Q"},                     // quit from the title
    {SDLK_PLUS, button_volume_up, "+"},               // louder
    {SDLK_EQUALS, button_volume_up, "="},             // + without shift: louder
    {SDLK_KP_PLUS, button_volume_up, "keypad +"},     // louder
    {SDLK_MINUS, button_volume_down, "-"},            // quieter
    {SDLK_KP_MINUS, button_volume_down, "keypad -"},  // quieter
    {SDLK_g, press_toggle_ghosts, "G"},               // show or hide the unlit segments faintly
    {SDLK_m, press_toggle_mute, "M"},                 // mute or unmute the sound
    {SDLK_h, press_show_keys, "H"},                   // the keys card
};
static_assert(sizeof shared_key_bindings / sizeof shared_key_bindings[0] == 16, "sixteen shared keys");

// Half the axis's range, either way.
constexpr int stick_press_threshold = 16384;

int button_in(SDLKey key, const KeyBinding *bindings, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        if (bindings[i].key == key) return bindings[i].button;
    return no_button;
}
}  // namespace

int button_for_key(SDLKey key, const KeyBinding *own, std::size_t own_count) {
    const int button = button_in(key, own, own_count);
    if (button != no_button) return button;
    return button_in(key, shared_key_bindings, sizeof shared_key_bindings / sizeof shared_key_bindings[0]);
}

std::vector<std::string> shared_key_names() {
    std::vector<std::string> names;
    for (const KeyBinding &binding : shared_key_bindings) names.emplace_back(binding.name);
    return names;
}

int button_for_pad(int pad_button, const PadBinding *pads, std::size_t pad_count) {
    for (std::size_t i = 0; i < pad_count; ++i)
        if (pads[i].pad_button == pad_button) return pads[i].button;
    return no_button;
}

int stick_side(Sint16 axis_value) {
    if (axis_value < -stick_press_threshold) return -1;
    if (axis_value > stick_press_threshold) return 1;
    return 0;
}

int steer_toward(int side) {
    if (side < 0) return button_left;
    if (side > 0) return button_right;
    return no_button;
}
