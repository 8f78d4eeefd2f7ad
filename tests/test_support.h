// Helpers shared by the test programs; what the benchmark player shares with
// them is in tests/support.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "display/segment_table.h"
#include "game/game.h"
#include "lit_segments.h"
#include "pushed_events.h"
#include "sound/clip_player.h"

// The clip most recently started since forget_clips_started(), or nullptr.
void forget_clips_started();
const Clip *last_clip_started();

// The rule tests' fixture: a game just set up on the segment table, with no
// display, no clock and no sound device, and no clip started yet. The tests
// drive game_tick and game_button themselves.
class RulesTest : public ::testing::Test {
   protected:
    void SetUp() override {
        forget_clips_started();
        start_new_game();
    }
    // Every segment unlit again and a new game set up, as at the start.
    void start_new_game() {
        reset_segments_for_rules();
        set_up_game(game);
    }
    GameContext game{};
};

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
