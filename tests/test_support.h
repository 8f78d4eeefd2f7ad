// Helpers shared by the test programs; what the benchmark player shares with
// them is in tests/support.
#pragma once

#include <string>

#include "display/segment_table.h"
#include "lit_segments.h"
#include "pushed_events.h"
#include "sound/clip_player.h"

// The clip most recently started since forget_clips_started(), or nullptr.
void forget_clips_started();
const Clip *last_clip_started();

// Pushes onto SDL's queue the press or release of a handheld button as this
// build's platform binding receives it: the pad's own numbers on the
// handheld, the bound key on the desktop.
void push_button_down(int button);
void push_button_up(int button);

// Runs a shell command line and collects what it wrote and how it ended.
struct CommandResult {
    int exit_status;  // -1 when it did not exit normally
    std::string out;
    std::string err;
};
CommandResult run_command(const std::string &command_line);
