// The player's rules: steering and the two shoulders, the $50 note, the
// refuel, the return from a shoulder and the fuel gauge.
#include "game/player.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "display/segment_groups.h"
#include "game/game.h"
#include "game/road.h"
#include "game/score.h"
#include "sound/clips.h"
#include "test_support.h"

namespace {
int lit_fuel_bars() {
    int bars = 0;
    for (Segment *bar : fuel_bars) bars += bar->lit ? 1 : 0;
    return bars;
}

using PlayerTest = RulesTest;

enum Direction { left, right };

struct SteerCase {
    int from_slot;
    Direction direction;
    int cash_ahead, pump_ahead;
    bool money;
    int to_slot;  // the same as from_slot when the move is refused
};

class Steering : public PlayerTest, public ::testing::WithParamInterface<SteerCase> {};

TEST_P(Steering, MovesOnePlaceWithTheToneOrRefusesSilently) {
    const SteerCase &c = GetParam();
    place_car(c.from_slot);
    game.cash_ahead = c.cash_ahead;
    game.pump_ahead = c.pump_ahead;
    bonus_sign->lit = c.money ? 1 : 0;
    if (c.direction == left)
        steer_left(game);
    else
        steer_right(game);
    EXPECT_EQ(lit_slot(), c.to_slot);
    EXPECT_EQ(last_clip_started(), c.to_slot != c.from_slot ? &tone_clip : nullptr);
    EXPECT_EQ(bonus_sign->lit != 0, c.money) << "steering never touches the money";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Steering,
    ::testing::Values(SteerCase{0, left, 1, 1, false, 0},   // left on the left shoulder: stays
                      SteerCase{4, right, 1, 1, true, 4},   // right on the right shoulder: stays
                      SteerCase{0, right, 0, 0, false, 1},  // off a shoulder is always open
                      SteerCase{4, left, 0, 0, true, 3},
                      SteerCase{2, left, 0, 0, false, 1},  // between lanes: always
                      SteerCase{2, right, 0, 0, true, 3}, SteerCase{3, left, 0, 0, false, 2},
                      SteerCase{1, right, 0, 0, false, 2},
                      SteerCase{1, left, 1, 0, false, 0},   // cash coming, no money: left shoulder open
                      SteerCase{1, left, 0, 0, false, 1},   // no cash coming: closed
                      SteerCase{1, left, 1, 0, true, 1},    // money carried: closed even with cash coming
                      SteerCase{3, right, 0, 1, true, 4},   // pump coming, money carried: right shoulder open
                      SteerCase{3, right, 0, 0, true, 3},   // no pump coming: closed
                      SteerCase{3, right, 0, 1, false, 3},  // no money: closed even with a pump coming
                      SteerCase{3, right, 1, 0, true, 3}));  // the cash flag does not open the right shoulder

TEST_F(PlayerTest, TheLeftShoulderOpensOnlyWhileTheCashSignIsOnRowsOneToFive) {
    cash_track[0]->lit = 1;  // just started: the step that started it left the flag at 0
    srand(1);
    for (int step = 1; step <= 6; ++step) {
        place_car(1);
        roadside_step(game);
        ASSERT_TRUE(cash_track[step]->lit);
        const bool open = step <= 5;
        EXPECT_EQ(game.cash_ahead, open ? 1 : 0) << "sign at row " << step;
        steer_left(game);
        EXPECT_EQ(lit_slot(), open ? left_shoulder : 1) << "sign at row " << step;
    }
}

TEST_F(PlayerTest, TheRightShoulderOpensOnlyWhileThePumpIsOnRowsOneToFive) {
    pump_track[0]->lit = 1;
    bonus_sign->lit = 1;
    srand(1);
    for (int step = 1; step <= 6; ++step) {
        place_car(3);
        roadside_step(game);
        const bool open = step <= 5;
        EXPECT_EQ(game.pump_ahead, open ? 1 : 0) << "pump at row " << step;
        steer_right(game);
        EXPECT_EQ(lit_slot(), open ? right_shoulder : 3) << "pump at row " << step;
    }
}

struct CashCase {
    bool sign_at_row_six, car_on_left_shoulder, money;
    bool picked_up;
};

class CashPickUp : public PlayerTest, public ::testing::WithParamInterface<CashCase> {};

TEST_P(CashPickUp, NeedsTheSignTheCarAndNoNote) {
    const CashCase &c = GetParam();
    cash_track[nearest_row]->lit = c.sign_at_row_six;
    place_car(c.car_on_left_shoulder ? left_shoulder : 1);
    bonus_sign->lit = c.money;
    score = 1000;
    pick_up_cash(game);
    EXPECT_EQ(score, c.picked_up ? 1045 : 1000);
    EXPECT_EQ(game.state, c.picked_up ? cash_blink : driving);
    if (c.picked_up) {
        EXPECT_EQ(game.blinks_left, short_blink_flips);
        EXPECT_TRUE(bonus_sign->lit);
        EXPECT_FALSE(banner_cash->lit) << "the CASH banner first lights with the blink's first flip";
    }
    EXPECT_EQ(cash_track[nearest_row]->lit != 0, c.sign_at_row_six) << "the sign stays at row 6";
}

INSTANTIATE_TEST_SUITE_P(Cases, CashPickUp,
                         ::testing::Values(CashCase{true, true, false, true},
                                           CashCase{true, true, true, false},  // one note at most
                                           CashCase{true, false, false, false},
                                           CashCase{false, true, false, false}));

struct RefuelCase {
    bool pump_at_row_six, car_on_right_shoulder, money;
    int32_t fuel_before;
    bool refuelled;
    bool money_after;
};

class Refuel : public PlayerTest, public ::testing::WithParamInterface<RefuelCase> {};

TEST_P(Refuel, PaysTheNoteForAFullTankWhateverTheGaugeShows) {
    const RefuelCase &c = GetParam();
    pump_track[nearest_row]->lit = c.pump_at_row_six;
    place_car(c.car_on_right_shoulder ? right_shoulder : 3);
    bonus_sign->lit = c.money;
    game.fuel = c.fuel_before;
    show_fuel(c.fuel_before);
    game.fuel_counter = 17;
    score = 0;
    refuel_at_pump(game);
    EXPECT_EQ(score, c.refuelled ? 55 : 0);
    EXPECT_EQ(game.state, c.refuelled ? refuel_blink : driving);
    EXPECT_EQ(game.fuel, c.refuelled ? full_tank_bars : c.fuel_before);
    EXPECT_EQ(lit_fuel_bars(), game.fuel);
    EXPECT_EQ(game.fuel_counter, c.refuelled ? 0 : 17);
    EXPECT_EQ(bonus_sign->lit != 0, c.money_after);
    if (c.refuelled) {
        EXPECT_EQ(game.blinks_left, short_blink_flips);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Refuel,
    ::testing::Values(RefuelCase{true, true, true, 2, true, false},
                      RefuelCase{true, true, true, 5, true, false},     // a full gauge still pays
                      RefuelCase{true, true, false, 2, false, false},   // no note: nothing
                      RefuelCase{true, false, true, 2, false, true},    // car in a lane
                      RefuelCase{false, true, true, 2, false, true}));  // no pump there

TEST_F(PlayerTest, TheCarLeavesEitherShoulderSilentlyAtThe31stRoadsideStep) {
    const struct { int shoulder, lane_slot; } shoulders[] = {{left_shoulder, 1}, {right_shoulder, 3}};
    for (const auto &s : shoulders) {
        place_car(s.shoulder);
        game.shoulder_counter = 0;
        for (int step = 1; step <= 30; ++step) leave_shoulder(game);
        EXPECT_EQ(lit_slot(), s.shoulder);
        EXPECT_EQ(game.shoulder_counter, 30);
        forget_clips_started();
        leave_shoulder(game);
        EXPECT_EQ(lit_slot(), s.lane_slot);
        EXPECT_EQ(game.shoulder_counter, 0);
        EXPECT_EQ(last_clip_started(), nullptr) << "no tone when the car is moved back";
    }
}

TEST_F(PlayerTest, OnlyAStepInALaneResetsTheShoulderCount) {
    // Across the road from one shoulder to the other between two roadside
    // steps: the count goes on from where the left shoulder left it.
    place_car(left_shoulder);
    game.shoulder_counter = 10;
    game.pump_ahead = 1;
    bonus_sign->lit = 1;
    for (int press = 0; press < 4; ++press) steer_right(game);
    ASSERT_EQ(lit_slot(), right_shoulder);
    leave_shoulder(game);
    EXPECT_EQ(game.shoulder_counter, 11);
    steer_left(game);
    leave_shoulder(game);
    EXPECT_EQ(game.shoulder_counter, 0);
}

TEST_F(PlayerTest, EachBarLasts31TrafficStepsAndTheGameIsLost31AfterTheLast) {
    // The car stays on the right shoulder, so no traffic step can crash it.
    srand(2);
    for (int bars = full_tank_bars; bars >= 0; --bars) {
        EXPECT_EQ(game.fuel, bars);
        EXPECT_EQ(lit_fuel_bars(), bars);
        for (int bar = 0; bar < bars; ++bar) EXPECT_TRUE(fuel_bars[bar]->lit) << "bars are lit from the left";
        for (int step = 1; step <= 30; ++step) traffic_step(game);
        EXPECT_EQ(game.fuel, bars) << "still " << bars << " after 30 steps";
        EXPECT_EQ(game.state, driving);
        traffic_step(game);
    }
    // 186 traffic steps from a full tank.
    EXPECT_EQ(game.state, fuel_out_blink);
    EXPECT_EQ(game.blinks_left, long_blink_flips);
    EXPECT_EQ(game.fuel_counter, 0);
    EXPECT_EQ(game.fuel, 0);
    EXPECT_TRUE(banner_out_of_fuel->lit);
    EXPECT_TRUE(banner_game_over->lit);
}

TEST(ShowFuel, LightsThatManyBarsFromTheLeftOrNoneOutsideOneToFive) {
    reset_segments_for_rules();
    const struct {
        int32_t bars;
        int lit;
    } cases[] = {{-1, 0}, {0, 0}, {1, 1}, {3, 3}, {5, 5}, {6, 0}, {2147483647, 0}};
    for (const auto &c : cases) {
        light_all(fuel_bars[0], fuel_bar_count);
        show_fuel(c.bars);
        for (int bar = 0; bar < fuel_bar_count; ++bar)
            EXPECT_EQ(fuel_bars[bar]->lit != 0, bar < c.lit) << "show_fuel(" << c.bars << ") bar " << bar;
    }
}
}  // namespace
