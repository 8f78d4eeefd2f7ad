// Steering, the shoulders, the $50 note, refuelling and the fuel gauge. The
// car's place and the money are lit flags; nothing here keeps a copy.
#include "game/player.h"

#include "game/game.h"
#include "game/score.h"
#include "sound/clips.h"

namespace {
// The places beside the shoulders: a car leaving a shoulder goes there.
constexpr int leftmost_lane_slot = left_shoulder + 1;
constexpr int rightmost_lane_slot = right_shoulder - 1;

void move_car(int from_slot, int to_slot) {
    player_slots[from_slot]->lit = 0;
    player_slots[to_slot]->lit = 1;
}
}  // namespace

void steer_left(GameContext &game) {
    for (int slot = leftmost_lane_slot; slot <= right_shoulder; ++slot) {
        if (!player_slots[slot]->lit) continue;
        // The left shoulder opens only while a cash sign is on its way and no
        // note is carried.
        if (slot == leftmost_lane_slot && !(game.cash_ahead == 1 && !bonus_sign->lit)) return;
        move_car(slot, slot - 1);
        play_clip(tone_clip);
        return;
    }
    // No lane or right shoulder lit: the car is on the left shoulder already.
}

void steer_right(GameContext &game) {
    for (int slot = left_shoulder; slot <= rightmost_lane_slot; ++slot) {
        if (!player_slots[slot]->lit) continue;
        // The right shoulder opens only while a pump is on its way and the
        // note to pay with is carried.
        if (slot == rightmost_lane_slot && !(game.pump_ahead == 1 && bonus_sign->lit)) return;
        move_car(slot, slot + 1);
        play_clip(tone_clip);
        return;
    }
}

void pick_up_cash(GameContext &game) {
    constexpr int32_t cash_points = 45;
    // The sign stays at row 6 either way until the next roadside step.
    if (cash_track[nearest_row]->lit && player_slots[left_shoulder]->lit && !bonus_sign->lit) {
        score += cash_points;
        bonus_sign->lit = 1;
        game.state = cash_blink;
        game.blinks_left = short_blink_flips;
    }
}

void refuel_at_pump(GameContext &game) {
    constexpr int32_t refuel_points = 55;
    if (!(player_slots[right_shoulder]->lit && pump_track[nearest_row]->lit)) return;
    // A refuel pays whatever the gauge shows, even when it is full.
    if (bonus_sign->lit) {
        score += refuel_points;
        game.state = refuel_blink;
        show_fuel(full_tank_bars);
        game.blinks_left = short_blink_flips;
        game.fuel = full_tank_bars;
        game.fuel_counter = 0;
    }
    bonus_sign->lit = 0;
}

void leave_shoulder(GameContext &game) {
    // The 31st roadside step in a row on a shoulder puts the car back in the
    // nearest lane, silently: the car may stay for at most 30. Blinks make no
    // roadside steps, so they hold the count.
    constexpr int32_t most_roadside_steps_on_shoulder = 30;
    if (player_slots[left_shoulder]->lit) {
        game.shoulder_counter += 1;
        if (game.shoulder_counter > most_roadside_steps_on_shoulder) {
            move_car(left_shoulder, leftmost_lane_slot);
            game.shoulder_counter = 0;
        }
    } else if (player_slots[right_shoulder]->lit) {
        game.shoulder_counter += 1;
        if (game.shoulder_counter > most_roadside_steps_on_shoulder) {
            move_car(right_shoulder, rightmost_lane_slot);
            game.shoulder_counter = 0;
        }
    } else {
        game.shoulder_counter = 0;
    }
}

void burn_fuel(GameContext &game) {
    // A bar is used on the 31st traffic step since the last one, wherever
    // the car is: up to 30 steps pass without using one.
    constexpr int32_t most_traffic_steps_on_one_bar = 30;
    game.fuel_counter += 1;
    if (game.fuel_counter <= most_traffic_steps_on_one_bar) return;
    if (game.fuel > 0) {
        game.fuel -= 1;
        show_fuel(game.fuel);
        game.fuel_counter = 0;
        return;
    }
    // 31 traffic steps with no bar left: the game is lost.
    banner_out_of_fuel->lit = 1;
    banner_game_over->lit = 1;
    game.fuel_counter = 0;
    game.state = fuel_out_blink;
    game.blinks_left = long_blink_flips;
}

void show_fuel(int32_t bars) {
    for (Segment *bar : fuel_bars) bar->lit = 0;
    if (bars < 1 || bars > fuel_bar_count) return;
    for (int bar = 0; bar < bars; ++bar) fuel_bars[bar]->lit = 1;
}
