// Helpers shared by the test programs.
#pragma once

#include <string>

#include "display/segment_table.h"
#include "sound/clip_player.h"

// The segment groups linked and every segment unlit, with no pictures: what
// the game rules need.
void reset_segments_for_rules();

// The clip most recently started since forget_clips_started(), or nullptr.
void forget_clips_started();
const Clip *last_clip_started();

// The lit flags of the whole table as a string of '0' and '1', for messages.
std::string lit_pattern();
