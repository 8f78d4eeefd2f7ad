// The title screen's rules: the lit set, the PUSH START blink, the choice and
// the volume buttons with their tone.
#include "game/attract.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/score_readout.h"
#include "display/segment_groups.h"
#include "game/buttons.h"
#include "game/score.h"
#include "sound/clips.h"
#include "test_support.h"

namespace {
// These tests drive the title screen's rules directly, with no event loop or sound device:
// set_up_attract draws the picture, start_attract resets the AttractMode, and then each test feeds
// ticks or buttons and reads the results. The results land partly in that struct and partly in
// globals (the segment table, score and clip_player), so the fixture puts those globals into a
// known state before each test.
class AttractTest : public ::testing::Test {
   protected:
    void SetUp() override {
        reset_segments_for_rules();
        forget_clips_started();
        clip_player.volume_divisor = 1;
        score = 0;
    }
    void TearDown() override { clip_player.volume_divisor = 1; }
    AttractMode attract{};
};

TEST_F(AttractTest, TheTitleShowsTheParkedCarTheCreditTheEdgesAndTheLastScore) {
    score = 12345;
    // The digits as show_score draws the last score, and the title's picture.
    show_score();
    // The pattern holds one character per segment in table order, so a segment's distance from the
    // start of SegmentTable is its place in the string.
    std::string expected = lit_pattern();
    auto light = [&](const Segment *segment) { expected[segment - SegmentTable] = '1'; };
    light(credit_banner);
    light(player_slots[right_shoulder]);
    for (int row : {0, 3, 6}) {
        light(left_edge[row]);
        light(right_edge[row]);
    }

    // Whatever the last game or visit left lit is cleared, PUSH START too.
    light_all(SegmentTable, segment_count);
    // Expected was recorded before everything was lit, so a segment that the set-up fails to clear
    // shows up as a stray 1.
    set_up_attract();
    EXPECT_EQ(lit_pattern(), expected);
    EXPECT_FALSE(banner_push_start->lit);
    EXPECT_EQ(score, 12345) << "the title only reads the score";
}

TEST_F(AttractTest, PushStartIsDarkForThreeTicksThenFlipsEveryThirdTick) {
    set_up_attract();
    start_attract(attract);
    std::string lit_by_tick;
    for (int tick = 0; tick < 15; ++tick) {
        attract_blink_and_score(attract);
        lit_by_tick += banner_push_start->lit ? '1' : '0';
    }
    // The sign flips on ticks 4, 7, 10 and 13, so fifteen ticks cover two full dark and lit rounds
    // and one more dark run.
    EXPECT_EQ(lit_by_tick, "000111000111000");
}

TEST_F(AttractTest, EveryVisitStartsWithPushStartDark) {
    set_up_attract();
    start_attract(attract);
    // Tick 5 falls inside the first lit run, ticks 4 to 6, so the second visit begins with the
    // sign lit and a countdown partly used.
    for (int tick = 0; tick < 5; ++tick) attract_blink_and_score(attract);
    ASSERT_TRUE(banner_push_start->lit);
    set_up_attract();
    start_attract(attract);
    for (int tick = 0; tick < 3; ++tick) {
        attract_blink_and_score(attract);
        EXPECT_FALSE(banner_push_start->lit) << "tick " << tick + 1;
    }
}

TEST_F(AttractTest, TheTickShowsTheScore) {
    set_up_attract();
    start_attract(attract);
    // Set after the title is drawn, so only the tick can bring the 7 onto the display.
    score = 7;
    attract_blink_and_score(attract);
    EXPECT_TRUE(score_digits[4].bars[0]->lit);   // 7: top bar
    EXPECT_FALSE(score_digits[4].bars[3]->lit);  // no upper left
}

TEST_F(AttractTest, StartOrQuitAndTheFirstChoiceWins) {
    const struct {
        std::vector<int> buttons;
        int result;
    } cases[] = {
        {{button_start}, start_game},
        {{button_select}, quit_program},
        {{button_quit}, quit_program},
        {{button_start, button_select}, start_game},
        {{button_select, button_start}, quit_program},
        {{button_quit, button_start}, quit_program},
        {{0, 1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 13, 14, 18}, no_choice},
    };
    for (const auto &c : cases) {
        // The same AttractMode serves every case, so the choice left by the one before must be
        // reset here.
        start_attract(attract);
        for (int button : c.buttons) attract_button(attract, button);
        EXPECT_EQ(attract.result, c.result) << "first button " << c.buttons.front();
        EXPECT_EQ(attract_has_ended(attract), c.result != no_choice);
    }
}

TEST_F(AttractTest, NoButtonIsLookedAtOnceAChoiceIsMade) {
    start_attract(attract);
    attract_button(attract, button_start);
    // Forgotten after the choice, so a tone from the volume button below would be noticed; a
    // handled press would also double the divisor to 2.
    forget_clips_started();
    attract_button(attract, button_volume_down);
    attract_button(attract, button_quit);
    EXPECT_EQ(attract.result, start_game);
    EXPECT_EQ(clip_player.volume_divisor.load(), 1);
    EXPECT_EQ(last_clip_started(), nullptr);
}

TEST_F(AttractTest, VolumeButtonsRestartTheToneAndStopAtTheLimits) {
    set_up_attract();
    start_attract(attract);
    const std::string picture = lit_pattern();
    // Seven presses double the divisor from 1 to 128, and two more must leave it there.
    const int expected_quieter[] = {2, 4, 8, 16, 32, 64, 128, 128, 128};
    for (int divisor : expected_quieter) {
        forget_clips_started();
        clip_player.clip_position = 1000;  // as if the last tone were half played
        attract_button(attract, button_volume_down);
        EXPECT_EQ(clip_player.volume_divisor.load(), divisor);
        EXPECT_EQ(last_clip_started(), &tone_clip);
        EXPECT_EQ(clip_player.clip_position, 0u) << "the tone starts again from its beginning";
    }
    // Seven presses halve it back to 1; the last two show that it stops there, as another halving
    // would give 0, which the mixing divides by.
    const int expected_louder[] = {64, 32, 16, 8, 4, 2, 1, 1, 1};
    for (int divisor : expected_louder) {
        forget_clips_started();
        attract_button(attract, button_volume_up);
        EXPECT_EQ(clip_player.volume_divisor.load(), divisor);
        EXPECT_EQ(last_clip_started(), &tone_clip);
    }
    EXPECT_EQ(lit_pattern(), picture) << "the volume does not touch the display";
    // No tick has run since start_attract, so the countdown must still hold its starting 3.
    EXPECT_EQ(attract.blink_countdown, 3) << "nor the blinking";
    EXPECT_EQ(attract.result, no_choice);
}
}  // namespace
