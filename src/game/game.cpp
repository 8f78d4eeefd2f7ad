// The game's states: the start of a game, the driving tick with its two
// cadences, the blinks, and the buttons.
#include "game/game.h"

#include "display/score_readout.h"
#include "display/segment_groups.h"
#include "game/buttons.h"
#include "game/player.h"
#include "game/road.h"
#include "game/score.h"
#include "sound/clip_player.h"
#include "sound/clips.h"

void set_up_game(GameContext &game) {
    player_slots[right_shoulder]->lit = 1;
    light_all(spare_cars, spare_car_count);
    // The full gauge is lit directly: show_fuel is for changes during play.
    fuel_icon->lit = 1;
    for (Segment *bar : fuel_bars) bar->lit = 1;
    for (DigitSegments &digit : score_digits) show_digit(digit, 0);
    light_starting_edges();

    game.state = driving;
    game.blinks_left = 0;  // not read before a blink sets it
    game.step_counter = 0;
    game.road_counter = 0;
    game.shoulder_counter = 0;
    game.speed = starting_speed;
    game.pump_ahead = 0;
    game.cash_ahead = 0;
    game.fuel = full_tank_bars;
    game.fuel_counter = 0;
    score = 0;
}

void game_tick(GameContext &game) {
    switch (game.state) {
        case driving:
            driving_tick(game);
            break;
        case crash_blink:
        case fuel_out_blink:
        case cash_blink:
        case refuel_blink:
            blink_tick(game);
            break;
        default:  // game_over and abandoned: the loop ends at its next event
            break;
    }
    show_score();
}

void driving_tick(GameContext &game) {
    // Intervals in ticks, shrinking as speed grows (integer division; an
    // interval of 0 means a step on every tick).
    constexpr int32_t roadside_interval_scale = 4000;
    constexpr int32_t traffic_interval_scale = 12000;
    // A state change made by the roadside step does not stop the traffic step
    // of the same tick: the later change wins.
    if (game.road_counter >= roadside_interval_scale / game.speed) {
        roadside_step(game);
        game.road_counter = 0;
    }
    if (game.step_counter < traffic_interval_scale / game.speed) {
        game.step_counter += 1;
    } else {
        traffic_step(game);
        game.step_counter = 1;
    }
    game.road_counter += 1;
}

namespace {
// The banner that flips in each blink state, or null in the others.
Segment *blink_banner(int32_t state) {
    switch (state) {
        case crash_blink:
            return banner_crash;
        case fuel_out_blink:
            return banner_out_of_fuel;
        case cash_blink:
            return banner_cash;
        case refuel_blink:
            return banner_refueling;
        default:
            return nullptr;
    }
}
}  // namespace

void blink_tick(GameContext &game) {
    // A flip when step_counter is above this: every fourth tick. The counter is
    // the traffic step's, taken over as the driving state left it.
    constexpr int32_t ticks_between_flips = 3;
    Segment *banner = blink_banner(game.state);
    if (game.blinks_left <= 0) {
        switch (game.state) {
            case crash_blink:
                // The note carried is lost with the crash.
                bonus_sign->lit = 0;
                banner_crash->lit = 0;
                game.state = banner_game_over->lit ? game_over : driving;
                break;
            case fuel_out_blink:
                game.state = game_over;
                break;
            case cash_blink:
                banner_cash->lit = 0;
                game.state = driving;
                break;
            case refuel_blink:
                banner_refueling->lit = 0;
                game.state = driving;
                break;
            default:
                break;
        }
    }
    // The tick that ends a blink finds step_counter at 1 (the last flip set
    // it), so it only counts on.
    if (game.step_counter > ticks_between_flips) {
        play_clip(tone_clip);
        game.blinks_left -= 1;
        if (banner != nullptr) banner->lit = banner->lit ? 0 : 1;
        game.step_counter = 1;
    } else {
        game.step_counter += 1;
    }
}

void game_button(GameContext &game, int button) {
    switch (button) {
        case button_left:
        case button_left_shoulder:
            if (game.state == driving) steer_left(game);
            break;
        case button_right:
        case button_right_shoulder:
            if (game.state == driving) steer_right(game);
            break;
        case button_quit:
            game.state = abandoned;
            break;
        case button_volume_up:
            volume_up();  // silent in a game, unlike on the title screen
            break;
        case button_volume_down:
            volume_down();
            break;
        default:
            break;
    }
}

bool game_has_ended(const GameContext &game) { return game.state == game_over || game.state == abandoned; }
