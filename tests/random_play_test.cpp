// Many seeded games played with random buttons, checking the game's
// invariants after every button and every tick.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "display/segment_groups.h"
#include "game/buttons.h"
#include "game/game.h"
#include "game/score.h"
#include "screen_rules.h"
#include "test_support.h"

namespace {
constexpr int games_to_play = 300;          // a hundred of each way of playing
constexpr int longest_game_ticks = 200000;  // far beyond any game seen; a guard only

// The changes one tick may make to the state. A roadside step and a traffic
// step of the same tick can pass through a state unseen, so driving may go
// straight to any blink.
bool legal_tick_change(int32_t from, int32_t to, bool game_over_lit) {
    if (from == to) return true;
    switch (from) {
        case driving:
            return to == crash_blink || to == fuel_out_blink || to == cash_blink || to == refuel_blink;
        case crash_blink:
            return to == (game_over_lit ? game_over : driving);
        case fuel_out_blink:
            return to == game_over;
        case cash_blink:
        case refuel_blink:
            return to == driving;
        default:
            return false;  // game_over and abandoned are never ticked
    }
}

// A random press, mostly steering; button 15 now and then.
int random_button(std::mt19937 &presses) {
    const int roll = static_cast<int>(presses() % 1000);
    if (roll < 440) return (roll % 2) ? button_left : button_left_shoulder;
    if (roll < 880) return (roll % 2) ? button_right : button_right_shoulder;
    if (roll < 900) return button_volume_up;
    if (roll < 920) return button_volume_down;
    if (roll < 999) {
        const int any = static_cast<int>(presses() % handheld_button_count);
        return any == button_quit ? button_start : any;
    }
    return button_quit;
}

// A lane is clear when no car stands on its two nearest rows.
bool lane_clear(int lane) {
    return lane >= 0 && lane < lane_count && !traffic_grid[lane][nearest_row]->lit &&
           !traffic_grid[lane][nearest_row - 1]->lit;
}

enum PlayStyle { at_random, careful_with_money, careful_without_money };

// What a careful player presses now, or -1: out of a lane with a car coming,
// and, if it goes for money, toward cash while carrying no note and toward a
// pump while carrying one. It reads the screen as a player would.
int careful_button(const GameContext &game, PlayStyle style) {
    if (game.state != driving) return -1;
    const int place = lit_slot();
    const int lane = place - 1;  // -1 or 3 on a shoulder
    const bool in_lane = place >= 1 && place <= 3;
    if (in_lane && !lane_clear(lane)) {
        if (lane_clear(lane - 1) || (lane == 0 && game.cash_ahead && !bonus_sign->lit)) return button_left;
        if (lane_clear(lane + 1) || (lane == 2 && game.pump_ahead && bonus_sign->lit)) return button_right;
        return lane == 0 ? button_right : button_left;
    }
    if (style != careful_with_money) return -1;
    if (in_lane && game.cash_ahead && !bonus_sign->lit && (lane == 0 || lane_clear(lane - 1)))
        return button_left;
    if (in_lane && game.pump_ahead && bonus_sign->lit && (lane == 2 || lane_clear(lane + 1)))
        return button_right;
    return -1;
}

// Every rule that must hold whenever the player can see the screen.
void check_invariants(const GameContext &game, const std::string &where) {
    ASSERT_EQ(broken_screen_rules(), std::vector<std::string>{}) << where;
    ASSERT_GE(game.fuel, 0) << where;
    ASSERT_LE(game.fuel, 5) << where;
    for (int bar = 0; bar < fuel_bar_count; ++bar)
        ASSERT_EQ(fuel_bars[bar]->lit != 0, bar < game.fuel) << where << ", fuel bar " << bar;
    ASSERT_TRUE(fuel_icon->lit) << where;
}

TEST(RandomPlay, TheRulesHoldAtEveryTickOfManyGames) {
    std::mt19937 presses(20240601);
    int games_ended_by[abandoned + 1] = {};
    int states_seen[abandoned + 1] = {};
    for (int seed = 1; seed <= games_to_play; ++seed) {
        reset_segments_for_rules();
        srand(static_cast<unsigned>(seed));
        GameContext game{};
        set_up_game(game);
        int32_t last_score = 0, last_speed = game.speed;
        // One game in three at random; the others carefully, with a random
        // press now and then, and so long enough to refuel or run dry.
        const PlayStyle style = static_cast<PlayStyle>(seed % 3);
        const bool careful = style != at_random;
        int tick = 0;
        for (; tick < longest_game_ticks && !game_has_ended(game); ++tick) {
            const std::string where = "seed " + std::to_string(seed) + " tick " + std::to_string(tick);
            // At most one careful press a tick; random presses about one in
            // six ticks (one in sixty for the careful player), now and then two.
            for (int press = 0; press < 3; ++press) {
                int button = careful && press == 0 ? careful_button(game, style) : -1;
                if (button < 0) {
                    if (presses() % (careful ? 60 : 6) != 0) break;
                    button = random_button(presses);
                }
                const int32_t before = game.state;
                game_button(game, button);
                ASSERT_EQ(game.state, button == button_quit ? abandoned : before)
                    << where << " button " << button;
                check_invariants(game, where + " after button " + std::to_string(button));
                if (game_has_ended(game)) break;
            }
            if (game_has_ended(game)) break;  // the loop drops the next event
            const int32_t before = game.state;
            game_tick(game);
            ASSERT_TRUE(legal_tick_change(before, game.state, banner_game_over->lit))
                << where << ": " << before << " -> " << game.state;
            check_invariants(game, where);
            ASSERT_GE(score, last_score) << where;
            ASSERT_GE(game.speed, last_speed) << where;
            last_score = score;
            last_speed = game.speed;
            states_seen[game.state] += 1;
        }
        ASSERT_TRUE(game_has_ended(game)) << "seed " << seed << " still running after " << tick << " ticks";
        ASSERT_TRUE(game.state == game_over || game.state == abandoned);
        games_ended_by[game.state] += 1;
    }
    // The games went everywhere the rules lead.
    for (int32_t state : {driving, crash_blink, fuel_out_blink, cash_blink, refuel_blink, game_over})
        EXPECT_GT(states_seen[state], 0) << "state " << state << " never reached";
    std::printf(
        "games ended: %d over, %d abandoned; ticks in driving %d, crash %d, fuel out %d, cash %d, refuel "
        "%d\n",
        games_ended_by[game_over], games_ended_by[abandoned], states_seen[driving], states_seen[crash_blink],
        states_seen[fuel_out_blink], states_seen[cash_blink], states_seen[refuel_blink]);
    EXPECT_GT(games_ended_by[game_over], 0);
    EXPECT_GT(games_ended_by[abandoned], 0);
}

TEST(RandomPlay, TwoGamesWithTheSameSeedPlayAlike) {
    std::string pictures[2];
    int32_t scores[2];
    for (int run = 0; run < 2; ++run) {
        reset_segments_for_rules();
        srand(99);
        GameContext game{};
        set_up_game(game);
        std::mt19937 presses(7);
        for (int tick = 0; tick < 3000 && !game_has_ended(game); ++tick) {
            if (presses() % 5 == 0) game_button(game, random_button(presses));
            game_tick(game);
            pictures[run] += lit_pattern();
        }
        scores[run] = score;
    }
    ASSERT_GE(pictures[0].size(), 200u * segment_count) << "long enough to meet traffic";
    EXPECT_EQ(pictures[0], pictures[1]);
    EXPECT_EQ(scores[0], scores[1]);
}
}  // namespace
