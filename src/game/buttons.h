// The handheld's button numbers (joystick 0, buttons 0 to 18) that the game
// reacts to. Other machines' bindings produce these same numbers.
#pragma once

enum HandheldButton {
    button_left = 2,             // steers left
    button_right = 6,            // steers right
    button_start = 8,            // starts a game from the title
    button_select = 9,           // quits from the title
    button_right_shoulder = 10,  // steers right
    button_left_shoulder = 11,   // steers left
    button_quit = 15,            // quits from the title, abandons a game
    button_volume_up = 16,
    button_volume_down = 17,
};

constexpr int handheld_button_count = 19;
