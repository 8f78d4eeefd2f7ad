// The game loop's rules: the starting picture, the two cadences, the blinks,
// the buttons, and the steps that change the state within one tick.
#include "game/game.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "display/segment_groups.h"
#include "game/buttons.h"
#include "game/player.h"
#include "game/road.h"
#include "game/score.h"
#include "sound/clips.h"
#include "test_support.h"

namespace {
// The rule tests' game, with rand seeded the same for every test.
class GameTest : public RulesTest {
   protected:
    void SetUp() override {
        RulesTest::SetUp();
        // Seeded after the base's set-up, so whatever that may draw, the ticks of each test start
        // from the same point of rand's sequence.
        srand(1);
    }

    // The next tick makes a traffic step (at the starting speed) but no
    // roadside step.
    void traffic_step_due() {
        // A counter is compared with its interval before it counts the tick, so one set to the
        // interval steps on the very next tick: 12000 / 1000 = 12 here. Set game.speed before
        // calling this, as the interval is worked out at once.
        game.step_counter = 12000 / game.speed;
        game.road_counter = 0;
    }
    // The next tick makes a roadside step but no traffic step.
    void roadside_step_due() {
        game.road_counter = 4000 / game.speed;
        // One is far under the 12 ticks of a traffic step. The count matters to a blink that
        // begins on this tick, since the blink goes on counting from it.
        game.step_counter = 1;
    }
    // A collision in lane 1 at the next tick's traffic step.
    void crash_due() {
        // Car slots run one ahead of lanes: slot 2 is lane 1 of traffic_grid, and slot 3 is lane
        // 2.
        place_car(2);
        traffic_grid[1][nearest_row]->lit = 1;
        traffic_step_due();
    }

    // Ticks until the state changes (at most `limit`); returns how many ran
    // and the ticks on which the tone started.
    int ticks_until_state_changes(int limit, std::vector<int> *tone_ticks) {
        const int32_t state = game.state;
        for (int tick = 1; tick <= limit; ++tick) {
            // Forgotten before each tick, so a tone found after it was started by that tick and
            // not by an earlier one.
            forget_clips_started();
            game_tick(game);
            if (tone_ticks && last_clip_started() == &tone_clip) tone_ticks->push_back(tick);
            if (game.state != state) return tick;
        }
        // One past the limit means the state never changed. A caller can therefore expect limit +
        // 1 to assert that nothing happened in that time.
        return limit + 1;
    }
};

// `last` is a bound, not necessarily a member: every(5, 4, 40) ends at 37.
std::vector<int> every(int first, int step, int last) {
    std::vector<int> ticks;
    for (int tick = first; tick <= last; tick += step) ticks.push_back(tick);
    return ticks;
}

TEST_F(GameTest, TheFirstFrameShowsOnlyTheStartingPicture) {
    std::string expected(segment_count, '0');
    // The index is the distance from the start of SegmentTable, so this takes only pointers into
    // that table, which is also the order of lit_pattern's characters.
    auto light = [&](const Segment *segment) { expected[segment - SegmentTable] = '1'; };
    light(player_slots[right_shoulder]);
    for (int spare = 0; spare < spare_car_count; ++spare) light(&spare_cars[spare]);
    light(fuel_icon);
    for (Segment *bar : fuel_bars) light(bar);
    for (DigitSegments &digit : score_digits)
        for (int place : {0, 2, 3, 4, 5, 6}) light(digit.bars[place]);  // 0: all but the middle bar
    for (int row : {0, 3, 6}) {
        light(left_edge[row]);
        light(right_edge[row]);
    }
    EXPECT_EQ(lit_pattern(), expected);
    // The first tick makes no step, so the second frame is the same picture.
    game_tick(game);
    EXPECT_EQ(lit_pattern(), expected);
}

TEST_F(GameTest, EveryGameStartsAfreshWithTheScoreAtZero) {
    const TickTimerHandle timer_stand_in = 0x5eed;
    // Filled in by position, so a field added to or moved within GameContext shifts these values.
    // They differ from the starting ones checked below, so a field that set_up_game forgot would
    // show; only the timer is meant to come through.
    GameContext used = {abandoned, 3, 7, 2, 12, 1500, 1, 1, 2, 20, timer_stand_in};
    score = 4321;
    set_up_game(used);
    EXPECT_EQ(used.state, driving);
    EXPECT_EQ(used.step_counter, 0);
    EXPECT_EQ(used.road_counter, 0);
    EXPECT_EQ(used.shoulder_counter, 0);
    EXPECT_EQ(used.speed, 1000);
    EXPECT_EQ(used.pump_ahead, 0);
    EXPECT_EQ(used.cash_ahead, 0);
    EXPECT_EQ(used.fuel, 5);
    EXPECT_EQ(used.fuel_counter, 0);
    EXPECT_EQ(score, 0);
    EXPECT_EQ(used.tick_timer, timer_stand_in) << "the shell's timer is kept";
}

// A fresh count of 0 reaches 4 after four ticks and is acted on by the fifth; the step leaves it
// at 1, so later steps are 4 ticks apart, not 5. Traffic does the same with 12: ticks 13, 25 and
// 37. A roadside step is recognised by the stripes having moved, a traffic step by its tick sound.
TEST_F(GameTest, TheFirstRoadsideStepFallsOnTheFifthTickAndTheFirstTrafficStepOnThe13th) {
    std::vector<int> roadside_ticks, traffic_ticks;
    for (int tick = 1; tick <= 40; ++tick) {
        const std::set<int> edges_before = lit_rows(left_edge);
        forget_clips_started();
        game_tick(game);
        if (lit_rows(left_edge) != edges_before) roadside_ticks.push_back(tick);
        if (last_clip_started() == &tick_clip) traffic_ticks.push_back(tick);
    }
    EXPECT_EQ(roadside_ticks, every(5, 4, 40));
    EXPECT_EQ(traffic_ticks, every(13, 12, 40));
}

struct CadenceCase {
    int32_t speed;
    int roadside_every, traffic_every;  // in ticks
};

class Cadence : public GameTest, public ::testing::WithParamInterface<CadenceCase> {};

// Only the gaps between steps are compared, so the longer wait before the first one does not
// matter.
TEST_P(Cadence, IntervalsAreTheScaleOverSpeedInIntegerDivision) {
    const CadenceCase &c = GetParam();
    game.speed = c.speed;  // the car stays on the shoulder, so the speed holds
    std::vector<int> roadside_ticks, traffic_ticks;
    for (int tick = 1; tick <= 60; ++tick) {
        const std::set<int> edges_before = lit_rows(left_edge);
        forget_clips_started();
        game_tick(game);
        // Without this the 31st roadside step would put the car back on the road, where its speed
        // can rise and the intervals change halfway through the count. At one step a tick that
        // would come well within the 60 ticks.
        game.shoulder_counter = 0;  // keeps the car on the shoulder
        if (lit_rows(left_edge) != edges_before) roadside_ticks.push_back(tick);
        if (last_clip_started() == &tick_clip) traffic_ticks.push_back(tick);
    }
    ASSERT_EQ(game.speed, c.speed);
    // The loops below compare neighbours and would pass without checking anything if no steps had
    // been recorded.
    ASSERT_GE(roadside_ticks.size(), 3u);
    ASSERT_GE(traffic_ticks.size(), 3u);
    for (size_t i = 1; i < roadside_ticks.size(); ++i)
        EXPECT_EQ(roadside_ticks[i] - roadside_ticks[i - 1], c.roadside_every) << "speed " << c.speed;
    for (size_t i = 1; i < traffic_ticks.size(); ++i)
        EXPECT_EQ(traffic_ticks[i] - traffic_ticks[i - 1], c.traffic_every) << "speed " << c.speed;
}

// Pairs of speeds on either side of a change in a quotient: 12000 / 1090 is 11 and 12000 / 1091 is
// 10; 4000 / 1333 is 3 and 4000 / 1334 is 2. Above 4000 the roadside quotient is 0, and above
// 12000 the traffic one too, yet a step still comes no more than once a tick.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, Cadence,
    ::testing::Values(CadenceCase{1000, 4, 12}, CadenceCase{1001, 3, 11}, CadenceCase{1090, 3, 11},
                      CadenceCase{1091, 3, 10}, CadenceCase{1333, 3, 9}, CadenceCase{1334, 2, 8},
                      CadenceCase{2000, 2, 6}, CadenceCase{2001, 1, 5}, CadenceCase{4000, 1, 3},
                      CadenceCase{4001, 1, 2}, CadenceCase{6000, 1, 2}, CadenceCase{6001, 1, 1},
                      CadenceCase{12000, 1, 1}, CadenceCase{12001, 1, 1}, CadenceCase{50000, 1, 1}));

// The 31st step falls on tick 5 + 30 * 4 = 125, so the first 124 ticks hold 30 steps and must
// leave the car where it is.
TEST_F(GameTest, WithNoButtonTheCarLeavesTheRightShoulderAtThe31stRoadsideStep) {
    // Roadside steps on ticks 5, 9, ...: the 31st is on tick 125.
    for (int tick = 1; tick <= 124; ++tick) game_tick(game);
    EXPECT_EQ(lit_slot(), right_shoulder);
    EXPECT_EQ(game.speed, starting_speed) << "no speed gained on the shoulder";
    EXPECT_EQ(score, 0);
    forget_clips_started();
    game_tick(game);
    EXPECT_EQ(lit_slot(), 3);
    EXPECT_EQ(last_clip_started(), nullptr) << "moved back without a sound";
}

TEST_F(GameTest, AShortBlinkFlipsNineTimesAndDrivingResumesOnIts38thTick) {
    crash_due();
    game_tick(game);
    ASSERT_EQ(game.state, crash_blink);
    // The traffic step that found the crash left the count at 1, and the blink flips on the same
    // count, every fourth tick. That puts the nine flips on ticks 4 to 36; the tick after the last
    // one ends the blink and leaves the count at 2.
    ASSERT_EQ(game.step_counter, 1);
    const int32_t road_counter = game.road_counter;
    std::vector<int> tone_ticks;
    EXPECT_EQ(ticks_until_state_changes(100, &tone_ticks), 37);
    EXPECT_EQ(tone_ticks, every(4, 4, 36));
    EXPECT_EQ(game.state, driving);
    EXPECT_EQ(game.step_counter, 2);
    EXPECT_EQ(game.road_counter, road_counter) << "the blink holds the roadside count";
    EXPECT_FALSE(banner_crash->lit);
    game_tick(game);  // the 38th tick drives again
    EXPECT_EQ(game.road_counter, road_counter + 1);
}

TEST_F(GameTest, TheThirdCrashFlips16TimesAndSetsGameOverOnIts65thTick) {
    // Two spare cars are put out as if already lost, so this crash is the one that lights GAME
    // OVER and gets the long blink.
    spare_cars[1].lit = 0;
    spare_cars[2].lit = 0;
    crash_due();
    game_tick(game);
    ASSERT_EQ(game.state, crash_blink);
    ASSERT_TRUE(banner_game_over->lit);
    std::vector<int> tone_ticks;
    // Here 65 is limit + 1: the state held through all 64 ticks and their 16 flips. The 65th tick
    // is the one run by hand below.
    EXPECT_EQ(ticks_until_state_changes(64, &tone_ticks), 65);
    EXPECT_EQ(tone_ticks, every(4, 4, 64));
    // The frame the 65th tick presents shows both banners.
    EXPECT_TRUE(banner_crash->lit);
    EXPECT_TRUE(banner_game_over->lit);
    game_tick(game);
    EXPECT_EQ(game.state, game_over);
    EXPECT_TRUE(game_has_ended(game));
}

TEST_F(GameTest, ABlinkEnteredFromARoadsideStepTakesOverTheTrafficCount) {
    place_car(left_shoulder);
    cash_track[5]->lit = 1;
    game.road_counter = 4;
    // Nine is short of the 12 a traffic step needs, so only the roadside step runs and nothing
    // resets this count. The blink inherits it already past its own interval of 4 and flips at
    // once, instead of waiting as it does after a crash.
    game.step_counter = 9;
    game_tick(game);
    ASSERT_EQ(game.state, cash_blink);
    forget_clips_started();
    game_tick(game);
    EXPECT_EQ(last_clip_started(), &tone_clip) << "the first flip comes on the blink's first tick";
    EXPECT_TRUE(banner_cash->lit);
}

TEST_F(GameTest, TheLastFlipOfACashBlinkShowsForOneFrame) {
    place_car(left_shoulder);
    cash_track[5]->lit = 1;
    // Leaves the traffic count at 2 when the blink begins, so the first flip comes on its third
    // tick. The comparison below starts at the first lit frame and does not depend on that wait.
    roadside_step_due();
    game_tick(game);
    ASSERT_EQ(game.state, cash_blink);
    std::string banner_by_tick;
    while (game.state == cash_blink) {
        game_tick(game);
        banner_by_tick += banner_cash->lit ? '1' : '0';
    }
    // Nine flips a fourth tick apart; the ninth lights it and the next tick,
    // which ends the blink, puts it out.
    EXPECT_EQ(banner_by_tick.substr(banner_by_tick.find('1')), "1111000011110000111100001111000010");
    EXPECT_TRUE(bonus_sign->lit) << "the note is kept";
}

TEST_F(GameTest, TheMoneyIsLostWhenACrashBlinkEnds) {
    bonus_sign->lit = 1;
    crash_due();
    game_tick(game);
    // Covers all nine flips, the last on tick 36. The note must outlast them and go only with the
    // 37th tick, which returns to driving.
    for (int tick = 1; tick <= 36; ++tick) {
        game_tick(game);
        ASSERT_TRUE(bonus_sign->lit) << "blink tick " << tick;
    }
    game_tick(game);
    EXPECT_EQ(game.state, driving);
    EXPECT_FALSE(bonus_sign->lit);
}

TEST_F(GameTest, Button15AbandonsTheGameInAnyStateAndTheBlinkStaysUnfinished) {
    for (int32_t state : {driving, crash_blink, fuel_out_blink, cash_blink, refuel_blink, game_over}) {
        game.state = state;
        game_button(game, button_quit);
        EXPECT_EQ(game.state, abandoned);
        EXPECT_TRUE(game_has_ended(game));
    }
    // The loop above left the game abandoned, so a new one is needed before anything can move.
    start_new_game();
    place_car(left_shoulder);
    cash_track[5]->lit = 1;
    roadside_step_due();
    game_tick(game);
    // Five ticks take the blink past its first flip but not to its second, so the game is
    // abandoned with the CASH banner lit and the picture must keep it.
    for (int tick = 0; tick < 5; ++tick) game_tick(game);
    ASSERT_EQ(game.state, cash_blink);
    game_button(game, button_quit);
    const std::string picture = lit_pattern();
    for (int tick = 0; tick < 20; ++tick) game_tick(game);
    EXPECT_EQ(lit_pattern(), picture) << "nothing moves once abandoned";
    EXPECT_EQ(score, 45) << "the score reached stays";
}

TEST_F(GameTest, SteeringDuringABlinkDoesNothing) {
    for (int32_t state : {crash_blink, fuel_out_blink, cash_blink, refuel_blink}) {
        // Slot 2 has a free slot on either side, so a press that got through in either direction
        // would show.
        place_car(2);
        game.state = state;
        game.pump_ahead = game.cash_ahead = 1;
        for (int button : {button_left, button_right, button_left_shoulder, button_right_shoulder}) {
            forget_clips_started();
            game_button(game, button);
            EXPECT_EQ(lit_slot(), 2) << "state " << state << " button " << button;
            EXPECT_EQ(last_clip_started(), nullptr);
        }
    }
}

TEST_F(GameTest, EachSteeringButtonMovesTheCarWhileDriving) {
    const struct {
        int button, from, to;
    } presses[] = {{button_left, 2, 1},
                   {button_left_shoulder, 2, 1},
                   {button_right, 2, 3},
                   {button_right_shoulder, 2, 3}};
    for (const auto &p : presses) {
        place_car(p.from);
        game_button(game, p.button);
        EXPECT_EQ(lit_slot(), p.to) << "button " << p.button;
    }
}

TEST_F(GameTest, VolumeButtonsChangeTheVolumeSilentlyAndOtherButtonsDoNothing) {
    clip_player.volume_divisor = 4;
    // The divisor works against the volume: up halves it, from 4 to 2, and down doubles it, from 2
    // to 4 and then 8.
    game_button(game, button_volume_up);
    EXPECT_EQ(clip_player.volume_divisor.load(), 2);
    game_button(game, button_volume_down);
    game_button(game, button_volume_down);
    EXPECT_EQ(clip_player.volume_divisor.load(), 8);
    EXPECT_EQ(last_clip_started(), nullptr);
    clip_player.volume_divisor = 1;

    place_car(2);
    const std::string picture = lit_pattern();
    for (int button = 0; button < handheld_button_count; ++button) {
        // Steering and quit are left out because they do act. The volume buttons are not skipped:
        // they change no segment and no state, but they do move the divisor, hence the second
        // reset after the loop.
        if (button == button_left || button == button_right || button == button_left_shoulder ||
            button == button_right_shoulder || button == button_quit)
            continue;
        game_button(game, button);
        EXPECT_EQ(game.state, driving) << "button " << button;
        EXPECT_EQ(lit_pattern(), picture) << "button " << button;
    }
    EXPECT_EQ(last_clip_started(), nullptr);
    clip_player.volume_divisor = 1;
}

// The roadside step runs first, pays 45 for the cash and starts its blink; the traffic step of the
// same tick then finds the tank empty and replaces the state and the flip count. The money and the
// note stay, but the CASH banner never gets a flip.
TEST_F(GameTest, CashAndAnEmptyTankInOneTickEndInTheFuelOutBlink) {
    place_car(left_shoulder);
    cash_track[5]->lit = 1;
    game.fuel = 0;
    show_fuel(0);
    // With no bars left, a count of 30 makes the next traffic step the one that runs the tank dry.
    game.fuel_counter = 30;
    game.road_counter = 4;
    game.step_counter = 12;  // both steps on this tick
    game_tick(game);
    EXPECT_EQ(game.state, fuel_out_blink);
    EXPECT_EQ(game.blinks_left, long_blink_flips);
    EXPECT_EQ(score, 45);
    EXPECT_TRUE(bonus_sign->lit);
    bool cash_banner_shown = false;
    while (!game_has_ended(game)) {
        game_tick(game);
        cash_banner_shown = cash_banner_shown || banner_cash->lit;
    }
    EXPECT_EQ(game.state, game_over);
    EXPECT_FALSE(cash_banner_shown);
    EXPECT_TRUE(bonus_sign->lit) << "only a crash blink takes the note";
    EXPECT_EQ(score, 45);
}

// Both events come from one traffic step, and the fuel check has the last word on the state. The
// crash has by then taken its spare car and lit its banner, which this blink does not flip, so it
// stays lit to the end.
TEST_F(GameTest, ACrashAndAnEmptyTankInOneStepBlinkOutOfFuelWithCrashStillLit) {
    crash_due();
    game.fuel = 0;
    show_fuel(0);
    game.fuel_counter = 30;
    game_tick(game);
    EXPECT_EQ(game.state, fuel_out_blink);
    EXPECT_EQ(game.blinks_left, long_blink_flips);
    EXPECT_FALSE(spare_cars[2].lit) << "the crash took its spare car";
    std::vector<int> tone_ticks;
    std::string out_of_fuel_by_tick;
    bool crash_always_lit = true;
    for (int tick = 1; !game_has_ended(game); ++tick) {
        forget_clips_started();
        game_tick(game);
        if (last_clip_started() == &tone_clip) tone_ticks.push_back(tick);
        crash_always_lit = crash_always_lit && banner_crash->lit;
        out_of_fuel_by_tick += banner_out_of_fuel->lit ? '1' : '0';
    }
    EXPECT_EQ(tone_ticks, every(4, 4, 64));
    // One character is added per tick, so the size is the length of the blink: 16 flips of 4 ticks
    // and the tick that ends it.
    EXPECT_EQ(out_of_fuel_by_tick.size(), 65u);
    EXPECT_TRUE(crash_always_lit);
    EXPECT_TRUE(banner_out_of_fuel->lit);
    EXPECT_TRUE(banner_game_over->lit);
}

TEST_F(GameTest, LeavingAShoulderIntoACarInTheSameTickEndsInACrash) {
    // The refuel starts its blink, leave_shoulder then puts the car in lane 2,
    // and the traffic step of the same tick finds a car there.
    place_car(right_shoulder);
    bonus_sign->lit = 1;
    pump_track[5]->lit = 1;
    // The next roadside step is then the 31st on the shoulder, the one that moves the car off it,
    // and it also brings the pump level with the car.
    game.shoulder_counter = 30;
    traffic_grid[2][nearest_row]->lit = 1;
    game.road_counter = 4;
    game.step_counter = 12;
    game_tick(game);
    // The refuelling counted before the crash: its 55 points and the full tank are kept, while the
    // state and the car's place are those the crash set.
    EXPECT_EQ(score, 55);
    EXPECT_EQ(game.state, crash_blink);
    EXPECT_EQ(game.blinks_left, short_blink_flips);
    EXPECT_EQ(lit_slot(), right_shoulder);
    EXPECT_EQ(game.fuel, full_tank_bars);
}

TEST_F(GameTest, ABlinkHoldsTheShoulderCount) {
    place_car(right_shoulder);
    game.shoulder_counter = 30;
    // The blink is set by hand, with no pump reached, so the score and fuel play no part.
    game.state = refuel_blink;
    game.blinks_left = short_blink_flips;
    game.road_counter = 4;  // a roadside step was due when the blink began
    int blink_ticks = 0;
    for (; game.state == refuel_blink; ++blink_ticks) game_tick(game);
    // Only a lower bound, because the exact length depends on the traffic count the blink starts
    // from, which is not set here.
    EXPECT_GE(blink_ticks, 37);
    EXPECT_EQ(lit_slot(), right_shoulder);
    // The roadside count is held as well, still at the 4 set above, so the step that was due comes
    // on the first driving tick.
    EXPECT_EQ(game.shoulder_counter, 30);
    game_tick(game);  // the first roadside step after the blink is the 31st
    EXPECT_EQ(lit_slot(), 3);
}
}  // namespace
