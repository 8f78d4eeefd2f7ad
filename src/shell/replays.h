// The games recorded, checked and watched: what the shell does with replays
// (shell/replay.h holds their form). Where the binding's traits say so
// (platform_traits.records_games: the desktop and the browser) every game is
// recorded; the handheld records nothing, and none of this runs there.
#pragma once

#include <cstdint>

#include "shell/replay.h"

// The game being played, or the last one played, as the game loop records
// it; complete once run_game has returned.
Replay &recorded_game();

// What a replay played through the game's rules came to.
struct ReplayOutcome {
    int32_t score;
    int32_t ticks;
    uint64_t frames_digest;
    bool same;            // the recorded score, ticks and digest, and the game ended with the events
    int32_t parted_from;  // when not the same: the frames part at a tick from parted_from
    int32_t parted_by;    // to parted_by (both from 1; equal when known to the tick)
};

// Plays `replay` through the rules alone, with no window, no clock and no
// sound device, as fast as it can: the seed, then each event as the game
// loop would dispatch it, every tick's frame taken into the digest. Main
// thread; it leaves the segment table and the score as the game left them.
ReplayOutcome play_replay_by_the_rules(const Replay &replay);

// `lcdrive --replay FILE --check`: reads FILE, plays it by the rules and
// prints one line on standard output. Returns the program's status: 0 when it
// plays as recorded, 1 when it does not, 2 when FILE is no replay (said on
// standard error, one line naming it).
int check_replay_file(const char *path);

// `lcdrive --replay FILE`: reads FILE for watching_replay; false, after one
// line on standard error naming it, when it is no replay.
bool read_replay_to_watch(const char *path);
// The replay the program was asked to watch instead of playing, or null.
const Replay *replay_to_watch();
