// Replays played by the rules alone, for --check and the tests, and the one
// recorded or asked to be watched.
#include "shell/replays.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "display/segment_groups.h"
#include "display/segment_table.h"
#include "game/game.h"
#include "game/score.h"

namespace {
Replay the_recorded_game;
// Read from a file: for --check, or to be watched.
Replay the_read_replay;
bool watching = false;

// The first tick of a window of checks, and its last.
int32_t window_first_tick(int check) { return check * replay_check_interval_ticks + 1; }
int32_t window_last_tick(int check) { return (check + 1) * replay_check_interval_ticks; }
}  // namespace

Replay &recorded_game() { return the_recorded_game; }

ReplayOutcome play_replay_by_the_rules(const Replay &replay) {
    // What run_game does before its loop, without the timer.
    link_segment_groups();
    std::srand(replay.seed);
    clear_all(SegmentTable, segment_count);
    GameContext game = {};
    set_up_game(game);

    ReplayOutcome outcome = {0, 0, replay_digest_start, false, 0, 0};
    int first_differing_check = -1;
    bool ended_early = false;
    for (int i = 0; i < replay.event_count && !ended_early; ++i) {
        const ReplayEvent event = replay.events[i];
        const int32_t runs = replay_is_press(event) ? 1 : event;
        for (int32_t run = 0; run < runs; ++run) {
            // The loop ends at the event that finds the game over, unplayed.
            if (game_has_ended(game)) {
                ended_early = true;
                break;
            }
            if (replay_is_press(event)) {
                game_button(game, replay_button_of(event));
                continue;
            }
            outcome.frames_digest = replay_digest_add_frame(outcome.frames_digest);
            ++outcome.ticks;
            if (outcome.ticks % replay_check_interval_ticks == 0 && first_differing_check < 0) {
                const int check = outcome.ticks / replay_check_interval_ticks - 1;
                if (replay_check_of(outcome.frames_digest) != replay.checks[check])
                    first_differing_check = check;
            }
            game_tick(game);
        }
    }
    outcome.score = score;
    outcome.same = !ended_early && game_has_ended(game) && first_differing_check < 0 &&
                   outcome.score == replay.score && outcome.ticks == replay.ticks &&
                   outcome.frames_digest == replay.frames_digest;
    if (outcome.same) return outcome;
    if (first_differing_check >= 0) {
        outcome.parted_from = window_first_tick(first_differing_check);
        outcome.parted_by = window_last_tick(first_differing_check);
    } else if (!ended_early && outcome.frames_digest != replay.frames_digest) {
        // The ticks after the last check.
        outcome.parted_from = window_first_tick(replay.check_count);
        outcome.parted_by = outcome.ticks;
    } else {
        // One game ended where the other went on (this one over with events
        // left, or every frame the same and this one not over): the next
        // tick shows a frame that only one of them composed.
        outcome.parted_from = outcome.parted_by = outcome.ticks + 1;
    }
    return outcome;
}

int check_replay_file(const char *path) {
    char why[256];
    if (!read_replay_file(path, the_read_replay, why, sizeof why)) {
        std::fprintf(stderr, "lcdrive: %s: %s\n", path, why);
        return 2;
    }
    const Replay &replay = the_read_replay;
    const ReplayOutcome outcome = play_replay_by_the_rules(replay);
    std::printf("%s: score %05d, %d ticks, frames %016" PRIx64, path, static_cast<int>(outcome.score),
                static_cast<int>(outcome.ticks), outcome.frames_digest);
    if (outcome.same) {
        std::printf(": plays as recorded\n");
        return 0;
    }
    std::printf(": plays otherwise than recorded (score %05d, %d ticks, frames %016" PRIx64 "): ",
                static_cast<int>(replay.score), static_cast<int>(replay.ticks), replay.frames_digest);
    if (outcome.parted_from == outcome.parted_by)
        std::printf("the frames part at tick %d\n", static_cast<int>(outcome.parted_from));
    else
        std::printf("the frames part at a tick from %d to %d\n", static_cast<int>(outcome.parted_from),
                    static_cast<int>(outcome.parted_by));
    return 1;
}

bool read_replay_to_watch(const char *path) {
    char why[256];
    if (!read_replay_file(path, the_read_replay, why, sizeof why)) {
        std::fprintf(stderr, "lcdrive: %s: %s\n", path, why);
        return false;
    }
    watching = true;
    return true;
}

const Replay *replay_to_watch() { return watching ? &the_read_replay : nullptr; }
