// Helpers shared by the test programs; what the benchmark player shares with
// them is in tests/support.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "display/segment_table.h"
#include "game/game.h"
#include "lit_segments.h"
#include "pushed_events.h"
#include "sound/clip_player.h"

// The window's title as SDL holds it, or "" when none was set.
std::string window_title();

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

// Starts SDL with these subsystems and sets the game's video mode (320x240
// at 16 bits) on the headless driver, into *screen when screen is given.
// Call it within ASSERT_NO_FATAL_FAILURE: a screen that did not open ends
// the set-up there.
void open_game_screen(Uint32 subsystems, SDL_Surface **screen = nullptr);

// The screen fixture: the game's screen opened before each test, with the
// video and timer subsystems unless the test names others, and SDL quit
// after it. A fixture of its own calls these from its SetUp and TearDown.
class ScreenTest : public ::testing::Test {
   protected:
    explicit ScreenTest(Uint32 subsystems = SDL_INIT_VIDEO | SDL_INIT_TIMER) : subsystems_(subsystems) {}
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(open_game_screen(subsystems_, &screen)); }
    void TearDown() override { SDL_Quit(); }
    SDL_Surface *screen = nullptr;

   private:
    Uint32 subsystems_;
};

// The same for a whole suite of tests (Base: ::testing::Test or a
// TestWithParam), whose tests share one screen: opened with the video
// subsystem before the first test, SDL quit after the last.
template <typename Base = ::testing::Test>
class ScreenSuite : public Base {
   protected:
    static void SetUpTestSuite() { ASSERT_NO_FATAL_FAILURE(open_game_screen(SDL_INIT_VIDEO, &screen)); }
    static void TearDownTestSuite() {
        SDL_Quit();
        screen = nullptr;
    }
    static SDL_Surface *screen;
};
template <typename Base>
SDL_Surface *ScreenSuite<Base>::screen = nullptr;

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

// A file's whole bytes, or "(no file)" where it cannot be read.
std::string read_file(const std::string &path);
// Replaces a file's bytes with `text`.
void write_file(const std::string &path, const std::string &text);
// The names in a folder, one a line (ls -A), or "" where there is none.
std::string listing(const std::string &folder);
