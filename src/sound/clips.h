// The two sounds of the game, built into the program.
#pragma once

#include "sound/clip_player.h"

extern const Clip tone_clip;  // 100 ms buzzing beep: steering, blinks, volume
extern const Clip tick_clip;  // a short click: every traffic step
