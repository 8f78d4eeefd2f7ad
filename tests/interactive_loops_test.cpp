// The title and game loops as the shell runs them, on SDL's real queue and a
// real screen: what each presents, and when, and what ends them.
#include "shell/interactive_loops.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "display/frame.h"
#include "display/layout.h"
#include "display/score_readout.h"
#include "display/segment_groups.h"
#include "game/attract.h"
#include "game/buttons.h"
#include "game/game_state.h"
#include "game/score.h"
#include "shell/event_loop.h"
#include "sound/clips.h"
#include "test_support.h"

namespace {
// Polling removes each event it counts, so a call also empties the queue. SetUp calls it just for
// that effect, while tests compare the count with 0 to show that a loop consumed everything
// pushed.
int events_left() {
    int left = 0;
    SDL_Event event;
    while (SDL_PollEvent(&event)) ++left;
    return left;
}

class InteractiveLoopsTest : public ScreenTest {
   protected:
    void SetUp() override {
        // A fatal failure in the base SetUp returns here, so the scene is never loaded without a
        // screen behind it.
        ASSERT_NO_FATAL_FAILURE(ScreenTest::SetUp());
        load_scene();
        // Events queued before the test would otherwise reach the loop ahead of the scripted ones
        // and change which frame or result it sees.
        events_left();
        forget_clips_started();
        clip_player.volume_divisor = 1;
        score = 0;
    }
    // Volume and score are globals that outlive the fixture, so they go back to 1 and 0 here as
    // well as in SetUp. The scene is freed before the base tears down.
    void TearDown() override {
        free_scene();
        clip_player.volume_divisor = 1;
        score = 0;
        ScreenTest::TearDown();
    }

    // True when the screen shows exactly the frame of these lit segments and
    // this score. The table's lit flags are left as they were.
    bool screen_shows(std::initializer_list<Segment *> lit, int32_t shown_score) {
        // One character per segment, '1' for lit, in table order. The expected frame is built from
        // the same global flags and score that the loop used, so both are saved first and put back
        // before returning.
        const std::string saved = lit_pattern();
        const int32_t saved_score = score;
        clear_all(SegmentTable, segment_count);
        for (Segment *segment : lit) segment->lit = 1;
        score = shown_score;
        show_score();
        // The expected picture goes into work_surface, overwriting what the loop composed there.
        // The screen itself is not touched, so it still holds the last frame presented.
        compose_frame(work_surface, background, SegmentTable);
        bool same = true;
        // Pitch is in bytes and pixels are 16 bits, so pitch / 2 is the row step in pixels. Each
        // surface uses its own pitch, since rows may be padded differently. Both loops stop at the
        // first mismatch.
        for (int y = 0; y < screen_height && same; ++y)
            for (int x = 0; x < screen_width && same; ++x)
                same = static_cast<Uint16 *>(screen->pixels)[y * screen->pitch / 2 + x] ==
                       static_cast<Uint16 *>(work_surface->pixels)[y * work_surface->pitch / 2 + x];
        for (int i = 0; i < segment_count; ++i) SegmentTable[i].lit = saved[i] == '1';
        score = saved_score;
        return same;
    }
};

TEST_F(InteractiveLoopsTest, TheTitlePresentsItsFirstFrameAtOnceWithTheLastScore) {
    score = 230;
    push_button_down(button_start);
    // Everything is queued before run_attract is called, because the loop does not return to the
    // test until it ends.
    push_button_up(button_start);  // ends the loop
    EXPECT_EQ(run_attract(screen), start_game);
    EXPECT_TRUE(screen_shows({credit_banner, player_slots[right_shoulder], left_edge[0], left_edge[3],
                              left_edge[6], right_edge[0], right_edge[3], right_edge[6]},
                             230));
    EXPECT_EQ(events_left(), 0);
}

TEST_F(InteractiveLoopsTest, TheTitlesFrameIsComposedBeforeTheStripesMove) {
    push_tick();
    push_button_down(button_start);
    push_button_up(button_start);
    EXPECT_EQ(run_attract(screen), start_game);
    // The first tick presented the stripes where they started; its advance
    // shows only in the next frame.
    EXPECT_TRUE(screen_shows({credit_banner, player_slots[right_shoulder], left_edge[0], left_edge[3],
                              left_edge[6], right_edge[0], right_edge[3], right_edge[6]},
                             0));
    // screen_shows has restored the flags, so this reads what the loop left: 0 and 4 lit, 3 and 6
    // dark, while the screen still shows 0, 3 and 6.
    EXPECT_TRUE(left_edge[0]->lit && left_edge[4]->lit && !left_edge[3]->lit && !left_edge[6]->lit);
}

TEST_F(InteractiveLoopsTest, StartThenQuitBeforeAnyOtherEventStartsAGame) {
    push_button_down(button_start);
    push_button_down(button_select);  // finds the choice made: dropped
    EXPECT_EQ(run_attract(screen), start_game);
    EXPECT_EQ(events_left(), 0);
}

TEST_F(InteractiveLoopsTest, QuitWithFifteenOnTheTitle) {
    push_button_down(button_quit);
    push_button_up(button_quit);
    EXPECT_EQ(run_attract(screen), quit_program);
}

TEST_F(InteractiveLoopsTest, VolumeButtonsOnTheTitleSoundTheToneAtTheNewVolume) {
    push_button_down(button_volume_down);
    push_button_down(button_volume_down);
    push_button_down(button_start);
    push_button_up(button_start);
    EXPECT_EQ(run_attract(screen), start_game);
    // SetUp started the divisor at 1, and two presses bring it to 4. A larger divisor is a quieter
    // sound.
    EXPECT_EQ(clip_player.volume_divisor.load(), 4);
    EXPECT_EQ(last_clip_started(), &tone_clip);
}

TEST_F(InteractiveLoopsTest, AGameDrawsNothingBeforeItsFirstTick) {
    // The fill value marks the screen: a presented frame would replace it, so finding it in the
    // first and last pixels afterwards shows that nothing was drawn.
    SDL_FillRect(screen, nullptr, 0x1234);
    push_button_down(button_quit);
    push_tick();  // finds the game abandoned: dropped
    EXPECT_EQ(run_game(screen), abandoned);
    EXPECT_EQ(static_cast<Uint16 *>(screen->pixels)[0], 0x1234);
    // Row 239, column 319 is the bottom right corner of a 320 by 240 screen.
    EXPECT_EQ(static_cast<Uint16 *>(screen->pixels)[screen->pitch / 2 * 239 + 319], 0x1234);
}

TEST_F(InteractiveLoopsTest, AGamesFirstTickPresentsTheStartingPicture) {
    // A score left from before must not survive into the new game: both the picture and the
    // variable are expected to show 0.
    score = 999;
    push_tick();
    push_button_down(button_quit);
    push_tick();
    EXPECT_EQ(run_game(screen), abandoned);
    EXPECT_TRUE(
        screen_shows({player_slots[right_shoulder], &spare_cars[0], &spare_cars[1], &spare_cars[2], fuel_icon,
                      fuel_bars[0], fuel_bars[1], fuel_bars[2], fuel_bars[3], fuel_bars[4], left_edge[0],
                      left_edge[3], left_edge[6], right_edge[0], right_edge[3], right_edge[6]},
                     0));
    EXPECT_EQ(score, 0);
}
}  // namespace
