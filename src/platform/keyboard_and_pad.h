// The keyboard and pad as the desktop and browser editions both read them:
// the keys they answer alike, the lookup in a binding's tables, and how a
// stick's push to one side becomes a press. Each binding adds its own keys
// and its pad's button numbers; the handheld's pad has a binding of its own.
#pragma once

#include <SDL.h>

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/platform.h"

// A key, the button it presses, and its name as the player is told it: the
// README's controls, the manual page, --help and the page's help line name
// each key so (a test holds them to these tables).
struct KeyBinding {
    SDLKey key;
    int button;
    const char *name;
};
struct PadBinding {
    int pad_button;
    int button;
};

// The button a key presses: the binding's own keys (own_count rows of own)
// first, then the keys both editions share; no_button for any other key.
int button_for_key(SDLKey key, const KeyBinding *own, std::size_t own_count);
template <std::size_t count>
int button_for_key(SDLKey key, const KeyBinding (&own)[count]) {
    return button_for_key(key, own, count);
}

// The names of the keys both editions share, in table order.
std::vector<std::string> shared_key_names();

// The button a pad button presses by the binding's table, or no_button.
int button_for_pad(int pad_button, const PadBinding *pads, std::size_t pad_count);
template <std::size_t count>
int button_for_pad(int pad_button, const PadBinding (&pads)[count]) {
    return button_for_pad(pad_button, pads, count);
}

// The keys card of both editions, whose full screen has keys of its own
// (`full_screen_keys`, in capitals): each binding keeps its own card, made
// from this one list when the program is built. The card names the keys of
// the tables here and of the bindings' own, as --help and the page's help do
// (desktop_key_documents_test holds the desktop's card to its tables).
using KeysCardLines = std::array<KeysCardLine, 11>;
constexpr KeysCardLines keys_card_lines(const char *full_screen_keys) {
    return {{
        {"LEFT, A / RIGHT, D", "STEER"},
        {"ENTER, SPACE", "START A GAME"},
        {"ESC", "END A GAME, QUIT"},
        {"Q", "QUIT ON THE TITLE"},
        {"+ / -", "LOUDER / QUIETER"},
        {"P, PAUSE", "PAUSE, GO ON"},
        {"G", "UNLIT SEGMENTS"},
        {"M", "MUTE, SOUND ON"},
        {full_screen_keys, "FULL SCREEN"},
        {"F1, H", "THESE KEYS"},
        {"W", "WATCH THE BEST GAME"},  // the desktop's own: last, so that the page leaves it out
    }};
}
inline KeysCard keys_card_of(const KeysCardLines &lines) {
    return {lines.data(), static_cast<int>(lines.size())};
}

// Which way a stick's horizontal axis points: -1 left, 0 neither, 1 right.
// Only past half its range does it point to a side.
int stick_side(Sint16 axis_value);

// The steering press for a side: button_left, button_right, or no_button
// for the middle.
int steer_toward(int side);
