// The title screen's rules: what is lit, the PUSH START blink and the choice.
// No SDL here: the shell's event loop calls these on the main thread.
#pragma once

enum AttractResult { no_choice = 0, start_game = 1, quit_program = 2 };

struct AttractMode {
    int blink_countdown;  // ticks until PUSH START next flips; never below 0
    int result;           // an AttractResult
};

// Clears every segment, lights the title picture and shows the last score.
void set_up_attract();
// A fresh countdown and no choice yet.
void start_attract(AttractMode &attract);
// The part of a tick before the frame is composed: the blink, then the score.
void attract_blink_and_score(AttractMode &attract);
// One button-down: start, quit or a volume step (with the tone).
void attract_button(AttractMode &attract, int button);
// True once a choice is made: the loop then ends at its next event.
bool attract_has_ended(const AttractMode &attract);
