// The road's movements and the traffic step's rules: the edge cycle, one item
// per roadside track, the order of the random draws, passing and crashing.
#include "game/road.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <vector>

#include "display/segment_groups.h"
#include "game/game.h"
#include "game/player.h"
#include "game/score.h"
#include "sound/clips.h"
#include "test_support.h"

namespace {
// The values of the game's thresholds, written out here on purpose.
constexpr int pump_threshold = 67108863;
constexpr int cash_threshold = 71582788;
constexpr int car_threshold = 536870911;

void light_rows(Segment *const track[row_count], const std::set<int> &rows) {
    for (int row = 0; row < row_count; ++row) track[row]->lit = rows.count(row) ? 1 : 0;
}

// The first seed from 1 on whose first draws pass `wanted` (true: below the
// threshold, false: not below).
unsigned seed_with_draws(const std::vector<std::pair<int, bool>> &wanted) {
    for (unsigned seed = 1;; ++seed) {
        srand(seed);
        bool all = true;
        for (const auto &[threshold, below] : wanted) all = all && ((rand() < threshold) == below);
        if (all) return seed;
    }
}

// The n-th draw (from 1) after srand(seed).
int nth_draw(unsigned seed, int n) {
    srand(seed);
    int draw = 0;
    for (int i = 0; i < n; ++i) draw = rand();
    return draw;
}

using RoadTest = RulesTest;

TEST(AdvanceEdges, FromTheStartingRowsRunsTheSevenCallCycle) {
    reset_segments_for_rules();
    light_starting_edges();
    ASSERT_EQ(lit_rows(left_edge), (std::set<int>{0, 3, 6}));
    const std::vector<std::set<int>> after_each_call = {{0, 4}, {1, 5}, {2, 6}, {0, 3}, {1, 4},
                                                        {2, 5}, {3, 6}, {0, 4}, {1, 5}};
    for (size_t call = 0; call < after_each_call.size(); ++call) {
        advance_edges();
        EXPECT_EQ(lit_rows(left_edge), after_each_call[call]) << "after call " << call + 1;
        EXPECT_EQ(lit_rows(right_edge), after_each_call[call]) << "after call " << call + 1;
    }
}

TEST(AdvanceEdges, AStripeAtRowZeroMergesWithTheOneWrappingFromRowSix) {
    reset_segments_for_rules();
    light_rows(left_edge, {0, 6});
    light_rows(right_edge, {0, 6});
    advance_edges();
    EXPECT_EQ(lit_rows(left_edge), (std::set<int>{0}));
    EXPECT_EQ(lit_rows(right_edge), (std::set<int>{0}));
}

struct EdgeCase {
    std::set<int> left_before, right_before, left_after, right_after;
};

class AdvanceEdgesCases : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(AdvanceEdgesCases, MovesByTheLeftEdgeAlone) {
    reset_segments_for_rules();
    light_rows(left_edge, GetParam().left_before);
    light_rows(right_edge, GetParam().right_before);
    advance_edges();
    EXPECT_EQ(lit_rows(left_edge), GetParam().left_after);
    EXPECT_EQ(lit_rows(right_edge), GetParam().right_after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AdvanceEdgesCases,
    ::testing::Values(EdgeCase{{}, {}, {}, {}},         // nothing lit: nothing moves
                      EdgeCase{{6}, {6}, {0}, {0}},     // the nearest stripe wraps to the farthest
                      EdgeCase{{2}, {5}, {3}, {3, 5}},  // the right edge is only written where the left moves
                      EdgeCase{{}, {1, 4}, {}, {1, 4}},   // a right stripe alone never moves
                      EdgeCase{{6}, {2}, {0}, {0, 2}}));  // nor when the left one wraps

TEST(AdvanceTrack, AnItemTravelsSixRowsAndOpensTheFlagOnRowsOneToFive) {
    reset_segments_for_rules();
    cash_track[0]->lit = 1;  // as a step that started it leaves it, with flag 0
    const int first_draw = nth_draw(7, 1);
    srand(7);
    for (int step = 1; step <= 5; ++step) {
        EXPECT_EQ(advance_track(cash_track, cash_threshold), 1) << "step " << step;
        EXPECT_EQ(lit_rows(cash_track), (std::set<int>{step}));
    }
    // No draw was made while the item was on its way.
    const int next_draw = rand();
    EXPECT_EQ(next_draw, first_draw);
}

TEST(AdvanceTrack, TheStepThatBringsAnItemToRowSixMayStartTheNextOne) {
    const unsigned seed = seed_with_draws({{pump_threshold, true}});
    reset_segments_for_rules();
    pump_track[5]->lit = 1;
    srand(seed);
    EXPECT_EQ(advance_track(pump_track, pump_threshold), 0);
    EXPECT_EQ(lit_rows(pump_track), (std::set<int>{0, 6}));
    const int next_draw = rand();
    EXPECT_EQ(next_draw, nth_draw(seed, 2)) << "exactly one draw";
}

TEST(AdvanceTrack, AtMostOneItemOnRowsZeroToFiveEvenWhenEveryDrawStartsOne) {
    reset_segments_for_rules();
    srand(3);
    // A threshold no draw reaches but RAND_MAX itself: an item starts whenever
    // the rule lets it, so a new one follows every six steps.
    const std::vector<std::set<int>> rows_after = {{0}, {1}, {2}, {3}, {4}, {5}, {0, 6}, {1}, {2}};
    for (size_t step = 0; step < rows_after.size(); ++step) {
        advance_track(pump_track, RAND_MAX);
        EXPECT_EQ(lit_rows(pump_track), rows_after[step]) << "step " << step + 1;
    }
    for (int step = 0; step < 5000; ++step) {
        advance_track(pump_track, RAND_MAX / 2);
        std::set<int> on_the_way = lit_rows(pump_track);
        on_the_way.erase(nearest_row);
        ASSERT_LE(on_the_way.size(), 1u) << "step " << step;
    }
}

TEST_F(RoadTest, RoadsideStepDrawsForThePumpBeforeTheCashSign) {
    const unsigned pump_first = seed_with_draws({{pump_threshold, true}, {cash_threshold, false}});
    srand(pump_first);
    roadside_step(game);
    EXPECT_TRUE(pump_track[0]->lit);
    EXPECT_FALSE(cash_track[0]->lit);
    const int next_draw = rand();
    EXPECT_EQ(next_draw, nth_draw(pump_first, 3)) << "two draws";

    start_new_game();
    const unsigned cash_second = seed_with_draws({{pump_threshold, false}, {cash_threshold, true}});
    srand(cash_second);
    roadside_step(game);
    EXPECT_FALSE(pump_track[0]->lit);
    EXPECT_TRUE(cash_track[0]->lit);
    // Both flags were 0 in the step that started an item.
    EXPECT_EQ(game.pump_ahead, 0);
    EXPECT_EQ(game.cash_ahead, 0);
}

TEST_F(RoadTest, RoadsideStepSetsTheAheadFlagsAndSkipsTheDrawOfATrackInUse) {
    pump_track[2]->lit = 1;
    srand(11);
    roadside_step(game);
    EXPECT_EQ(game.pump_ahead, 1);
    EXPECT_EQ(game.cash_ahead, 0);
    EXPECT_EQ(lit_rows(left_edge), (std::set<int>{0, 4})) << "the edges moved";
    const int next_draw = rand();
    EXPECT_EQ(next_draw, nth_draw(11, 2)) << "only the cash sign's draw";
}

TEST_F(RoadTest, ANewRowNeverHoldsThreeCarsAndTheThirdDrawIsStillMade) {
    const unsigned seed =
        seed_with_draws({{car_threshold, true}, {car_threshold, true}, {car_threshold, true}});
    srand(seed);
    traffic_step(game);
    EXPECT_TRUE(traffic_grid[0][0]->lit);
    EXPECT_TRUE(traffic_grid[1][0]->lit);
    EXPECT_FALSE(traffic_grid[2][0]->lit) << "the third car is taken back";
    const int next_draw = rand();
    EXPECT_EQ(next_draw, nth_draw(seed, 4)) << "three draws, no more";
}

TEST_F(RoadTest, NoTrafficRowEverHoldsThreeCars) {
    srand(5);
    for (int step = 0; step < 3000; ++step) {
        traffic_step(game);
        for (int row = 0; row < row_count; ++row) {
            int cars = 0;
            for (int lane = 0; lane < lane_count; ++lane) cars += traffic_grid[lane][row]->lit ? 1 : 0;
            ASSERT_LE(cars, 2) << "row " << row << " after step " << step;
        }
    }
}

struct PassingCase {
    int car_slot;
    std::set<int> lanes_at_row_six;
    int points;
    int speed_gain;
    bool crash;
};

class PassingCars : public RoadTest, public ::testing::WithParamInterface<PassingCase> {};

TEST_P(PassingCars, ScoreOnlyInALaneWithoutACollision) {
    const PassingCase &c = GetParam();
    place_car(c.car_slot);
    for (int lane : c.lanes_at_row_six) traffic_grid[lane][nearest_row]->lit = 1;
    score = 100;
    traffic_step(game);
    EXPECT_EQ(score, 100 + c.points);
    EXPECT_EQ(game.speed, starting_speed + c.speed_gain);
    EXPECT_EQ(game.state, c.crash ? crash_blink : driving);
    // Whatever happened, the cars moved on, the fuel was counted and the tick sounded.
    for (int lane = 0; lane < lane_count; ++lane) EXPECT_FALSE(traffic_grid[lane][nearest_row]->lit);
    EXPECT_EQ(game.fuel_counter, 1);
    EXPECT_EQ(last_clip_started(), &tick_clip);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PassingCars,
    ::testing::Values(PassingCase{2, {0, 2}, 20, 1, false},   // centre lane, both others pass
                      PassingCase{1, {1}, 10, 1, false},      // left lane, one passes
                      PassingCase{3, {}, 0, 1, false},        // right lane, none pass: speed still rises
                      PassingCase{1, {0, 2}, 0, 0, true},     // a collision scores nothing at all
                      PassingCase{0, {0, 1}, 0, 0, false},    // left shoulder: no points, no speed
                      PassingCase{4, {1, 2}, 0, 0, false}));  // right shoulder: no points, no speed

TEST_F(RoadTest, TheCollisionIsDecidedBeforeTheCarsMove) {
    place_car(2);
    traffic_grid[1][5]->lit = 1;
    srand(1);
    traffic_step(game);
    EXPECT_EQ(game.state, driving) << "a car at row 5 is no collision yet";
    EXPECT_TRUE(traffic_grid[1][nearest_row]->lit);
    traffic_step(game);
    EXPECT_EQ(game.state, crash_blink);
    EXPECT_TRUE(player_slots[right_shoulder]->lit);
}

TEST_F(RoadTest, SteeringIntoALaneWithACarAtRowSixCollidesAndSteeringOutAvoidsIt) {
    traffic_grid[1][nearest_row]->lit = 1;
    place_car(1);
    steer_right(game);  // into lane 1
    traffic_step(game);
    EXPECT_EQ(game.state, crash_blink);

    start_new_game();
    traffic_grid[1][nearest_row]->lit = 1;
    place_car(2);
    steer_left(game);  // out of lane 1
    score = 0;
    traffic_step(game);
    EXPECT_EQ(game.state, driving);
    EXPECT_EQ(score, 10) << "the car it dodged passes and scores";
}

TEST_F(RoadTest, ThreeCrashesTakeTheSpareCarsFromTheRightAndTheThirdEndsTheGame) {
    const struct {
        int lane;
        std::set<int> spares_left;
        int blinks;
        bool game_over_lit;
    } crashes[] = {{0, {0, 1}, 9, false}, {2, {0}, 9, false}, {1, {}, 16, true}};
    for (const auto &crash : crashes) {
        place_car(crash.lane + 1);
        game.state = driving;
        banner_crash->lit = 0;
        crash_car(game, crash.lane);
        std::set<int> spares;
        for (int spare = 0; spare < spare_car_count; ++spare)
            if (spare_cars[spare].lit) spares.insert(spare);
        EXPECT_EQ(spares, crash.spares_left) << "crash in lane " << crash.lane;
        EXPECT_EQ(game.state, crash_blink);
        EXPECT_EQ(game.blinks_left, crash.blinks);
        EXPECT_TRUE(banner_crash->lit);
        EXPECT_EQ(banner_game_over->lit != 0, crash.game_over_lit);
        EXPECT_EQ(lit_slot(), right_shoulder) << "the car starts again on the right shoulder";
    }
}
}  // namespace
