// The games kept in tests/replays, played again by this build's rules: every
// build that runs the tests (the desktop, the handheld, 32-bit ARM) must play
// each one to the same score, ticks and frames, or say at which ticks its
// frames part. A rule that drifts fails here, with the game and the ticks.
//
// Each was recorded by the desktop program and kept as its last game:
//   abandoned_with_escape, crash_in_the_first_seconds
//       the real program in an Xvfb window, keys pressed with xdotool
//       (Enter, a few steering keys, Escape; Enter and no key at all);
//   long_game_with_cash_and_fuel (8 cash pick-ups, 8 refuels, 3 crashes),
//   closed_after_ten_minutes (50 cash pick-ups, 49 refuels, then the window
//       closed by a termination signal)
//       the real shell and desktop binding driven by the scripted program's
//       driver (`lcdrive_scripted drive`), at the game's own pace.
// readdir on a 32-bit build fails on a file system whose inode numbers are
// 64 bits wide (EOVERFLOW), unless it is the 64-bit readdir.
#define _FILE_OFFSET_BITS 64
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "shell/replays.h"

namespace {
const std::string replay_folder = std::string(LCDRIVE_SOURCE_DIR) + "/tests/replays";

std::vector<std::string> kept_replays() {
    std::vector<std::string> names;
    if (DIR *folder = opendir(replay_folder.c_str())) {
        while (const dirent *entry = readdir(folder)) {
            const std::string name = entry->d_name;
            const std::string ending = ".lcdreplay";
            if (name.size() > ending.size() &&
                name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
                names.push_back(name.substr(0, name.size() - ending.size()));
        }
        closedir(folder);
    }
    std::sort(names.begin(), names.end());
    return names;
}

Replay replay;

class RecordedReplayTest : public ::testing::TestWithParam<std::string> {};

TEST_P(RecordedReplayTest, PlaysAsRecorded) {
    const std::string path = replay_folder + "/" + GetParam() + ".lcdreplay";
    char why[256] = "";
    ASSERT_TRUE(read_replay_file(path.c_str(), replay, why, sizeof why)) << path << ": " << why;
    const ReplayOutcome outcome = play_replay_by_the_rules(replay);
    EXPECT_TRUE(outcome.same) << GetParam() << ": the frames part at a tick from " << outcome.parted_from
                              << " to " << outcome.parted_by << "; score " << outcome.score << " (recorded "
                              << replay.score << "), " << outcome.ticks << " ticks (recorded " << replay.ticks
                              << ")";
    EXPECT_EQ(outcome.score, replay.score);
    EXPECT_EQ(outcome.ticks, replay.ticks);
    EXPECT_EQ(outcome.frames_digest, replay.frames_digest);
}

// The set is there at all: a folder gone missing must not pass for a pass.
TEST(RecordedReplays, AreKept) { EXPECT_GE(kept_replays().size(), 3u) << replay_folder; }

INSTANTIATE_TEST_SUITE_P(Kept, RecordedReplayTest, ::testing::ValuesIn(kept_replays()),
                         [](const ::testing::TestParamInfo<std::string> &info) { return info.param; });
}  // namespace
