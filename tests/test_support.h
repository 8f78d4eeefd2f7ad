// Helpers shared by the test programs.
#pragma once

#include <string>

#include "display/segment_table.h"
#include "sound/clip_player.h"

// The segment groups linked and every segment unlit, with no pictures: what
// the game rules need.
void reset_segments_for_rules();

// The player's car: the lit one of the five places (0 left shoulder to 4
// right shoulder), -1 when none is lit and -2 when more than one is.
int lit_slot();
// Puts the car at one place, and nowhere else.
void place_car(int slot);

// The clip most recently started since forget_clips_started(), or nullptr.
void forget_clips_started();
const Clip *last_clip_started();

// Pushes onto SDL's queue the press or release of a handheld button as this
// build's platform binding receives it: the pad's own numbers on the
// handheld, the bound key on the desktop.
void push_button_down(int button);
void push_button_up(int button);

// The lit flags of the whole table as a string of '0' and '1', for messages.
std::string lit_pattern();

// The score as the five digits show it: '0'..'9' per digit, ' ' for a blank
// digit and '?' for a pattern that is no digit.
std::string read_score_digits();

// Runs a shell command line and collects what it wrote and how it ended.
struct CommandResult {
    int exit_status;  // -1 when it did not exit normally
    std::string out;
    std::string err;
};
CommandResult run_command(const std::string &command_line);
