// The title screen: the parked car, the credit banner, the last score, the
// blinking PUSH START, and the choice of starting or quitting.
#include "game/attract.h"

#include "display/score_readout.h"
#include "display/segment_groups.h"
#include "game/buttons.h"
#include "game/road.h"
#include "sound/clip_player.h"
#include "sound/clips.h"

void set_up_attract() {
    // PUSH START starts unlit whatever the last visit left.
    clear_all(SegmentTable, segment_count);
    credit_banner->lit = 1;
    player_slots[right_shoulder]->lit = 1;
    light_starting_edges();
    show_score();
}

void start_attract(AttractMode &attract) {
    // Three ticks dark, then the banner flips every third tick.
    constexpr int first_blink_countdown = 3;
    attract.blink_countdown = first_blink_countdown;
    attract.result = no_choice;
}

void attract_blink_and_score(AttractMode &attract) {
    constexpr int ticks_between_flips = 2;
    if (attract.blink_countdown > 0) {
        attract.blink_countdown -= 1;
    } else {
        banner_push_start->lit = banner_push_start->lit ? 0 : 1;
        attract.blink_countdown = ticks_between_flips;
    }
    show_score();
}

void attract_button(AttractMode &attract, int button) {
    // Once a choice is made, further buttons are not looked at: the loop ends
    // at its next event, and the first of start or quit wins.
    if (attract.result != no_choice) return;
    switch (button) {
        case button_start:
            attract.result = start_game;
            break;
        case button_select:
        case button_quit:
            attract.result = quit_program;
            break;
        case button_volume_up:
            volume_up();
            play_clip(tone_clip);  // the tone sounds at the new volume
            break;
        case button_volume_down:
            volume_down();
            play_clip(tone_clip);
            break;
        default:
            break;
    }
}

bool attract_has_ended(const AttractMode &attract) { return attract.result != no_choice; }
