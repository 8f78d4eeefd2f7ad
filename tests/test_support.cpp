// Helpers shared by the test programs.
#include "test_support.h"

#include "display/segment_groups.h"
#include "sound/clips.h"

void reset_segments_for_rules() {
    link_segment_groups();
    clear_all(SegmentTable, segment_count);
}

void forget_clips_started() {
    clip_player.clip_data = nullptr;
    clip_player.clip_length = 0;
    clip_player.clip_position = 0;
}

const Clip *last_clip_started() {
    // play_clip works without an open device, so the player's state tells
    // which clip the rules started last.
    if (clip_player.clip_data == tone_clip.data) return &tone_clip;
    if (clip_player.clip_data == tick_clip.data) return &tick_clip;
    return nullptr;
}

std::string lit_pattern() {
    std::string pattern;
    for (const Segment &segment : SegmentTable) pattern += segment.lit ? '1' : '0';
    return pattern;
}
