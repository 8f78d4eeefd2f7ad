// The roadside step and the traffic step: stripes, pumps, cash signs and
// oncoming cars moving toward the player, and the rules of passing and crashing.
#include "game/road.h"

#include <cstdlib>

#include "game/game.h"
#include "game/player.h"
#include "game/score.h"
#include "sound/clips.h"

namespace {
// The road's edge shows stripes at these rows when a game or the title starts.
constexpr int starting_edge_rows[] = {0, 3, 6};
}  // namespace

void light_starting_edges() {
    for (int row : starting_edge_rows) {
        left_edge[row]->lit = 1;
        right_edge[row]->lit = 1;
    }
}

void advance_edges() {
    // Walking from near to far moves each stripe once. The wrapped stripe lands
    // on row 0 first, so a stripe already there stays and the two merge.
    int lowest_row_to_move = 0;
    if (left_edge[nearest_row]->lit) {
        left_edge[nearest_row]->lit = 0;
        right_edge[nearest_row]->lit = 0;
        left_edge[0]->lit = 1;
        right_edge[0]->lit = 1;
        lowest_row_to_move = 1;
    }
    // Only the left edge is looked at; the right one follows it.
    for (int row = nearest_row - 1; row >= lowest_row_to_move; --row) {
        if (!left_edge[row]->lit) continue;
        left_edge[row]->lit = 0;
        right_edge[row]->lit = 0;
        left_edge[row + 1]->lit = 1;
        right_edge[row + 1]->lit = 1;
    }
}

int32_t advance_track(Segment *track[row_count], int32_t threshold) {
    for (int row = nearest_row - 1; row >= 0; --row) track[row + 1]->lit = track[row]->lit ? 1 : 0;
    // Row 0 still holds its old flag here, so an item that was there counts.
    int32_t item_ahead = 0;
    for (int row = 0; row < nearest_row; ++row)
        if (track[row]->lit) item_ahead = 1;
    // No draw while an item is on its way: at most one travels on rows 0 to 5.
    if (item_ahead)
        track[0]->lit = 0;
    else
        track[0]->lit = rand() < threshold ? 1 : 0;
    return item_ahead;
}

void roadside_step(GameContext &game) {
    // rand() lies in 0..2147483647; an item starts when the draw is below these.
    constexpr int32_t pump_start_threshold = 67108863;  // RAND_MAX / 32: about 1 in 32
    constexpr int32_t cash_start_threshold = 71582788;  // RAND_MAX / 30: about 1 in 30
    advance_edges();
    // The pump's draw comes before the cash sign's.
    game.pump_ahead = advance_track(pump_track, pump_start_threshold);
    game.cash_ahead = advance_track(cash_track, cash_start_threshold);
    pick_up_cash(game);
    refuel_at_pump(game);
    leave_shoulder(game);
}

void traffic_step(GameContext &game) {
    constexpr int32_t car_start_threshold = 536870911;  // RAND_MAX / 4: about 1 in 4 per lane
    constexpr int32_t points_per_passing_car = 10;
    constexpr int first_lane_slot = 1;  // player_slots[1..3] stand below lanes 0..2

    int car_lane = -1;  // stays -1 while the car is on a shoulder
    for (int lane = 0; lane < lane_count; ++lane) {
        if (player_slots[first_lane_slot + lane]->lit) {
            car_lane = lane;
            break;
        }
    }
    // The collision is decided before the cars move, against the lane the car
    // is in now.
    if (car_lane >= 0) {
        if (traffic_grid[car_lane][nearest_row]->lit) {
            crash_car(game, car_lane);
        } else {
            for (int lane = 0; lane < lane_count; ++lane)
                if (traffic_grid[lane][nearest_row]->lit) score += points_per_passing_car;
            game.speed += 1;
        }
    }
    for (int row = nearest_row - 1; row >= 0; --row)
        for (int lane = 0; lane < lane_count; ++lane)
            traffic_grid[lane][row + 1]->lit = traffic_grid[lane][row]->lit ? 1 : 0;
    for (int lane = 0; lane < lane_count; ++lane)
        traffic_grid[lane][0]->lit = rand() < car_start_threshold ? 1 : 0;
    // All three draws are made; then a third car in the new row is taken back,
    // so one lane of every row stays open.
    if (traffic_grid[0][0]->lit && traffic_grid[1][0]->lit) traffic_grid[2][0]->lit = 0;
    burn_fuel(game);
    play_clip(tick_clip);
}

void crash_car(GameContext &game, int lane) {
    banner_crash->lit = 1;
    player_slots[lane + 1]->lit = 0;
    player_slots[right_shoulder]->lit = 1;
    // The rightmost spare car goes first.
    for (int spare = spare_car_count - 1; spare >= 0; --spare) {
        if (spare_cars[spare].lit) {
            spare_cars[spare].lit = 0;
            break;
        }
    }
    game.state = crash_blink;
    if (spare_cars[0].lit) {
        game.blinks_left = short_blink_flips;
    } else {
        // The third collision: the game ends when this blink does.
        banner_game_over->lit = 1;
        game.blinks_left = long_blink_flips;
    }
}
