// Replays on the desktop, in whole runs of the real program: every game kept
// as the last game and the best, checked headless with --replay FILE --check
// (status 0 the same, 1 otherwise, with where the frames part), and every
// kind of file that is no replay refused with one line and status 2, with
// nothing played and nothing kept.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "test_support.h"

namespace {
const std::string scripted = std::string(LCDRIVE_PROGRAM_RUNNER) + " " + LCDRIVE_SCRIPTED;
const std::string program = std::string(LCDRIVE_PROGRAM_RUNNER) + " " + LCDRIVE_PROGRAM;

// A scratch folder of the test's own, its data folder as XDG_DATA_HOME.
class Scratch {
   public:
    Scratch() {
        char path[] = "/tmp/lcdrive-replay-XXXXXX";
        if (mkdtemp(path) == nullptr) ADD_FAILURE() << "mkdtemp failed";
        folder_ = path;
    }
    ~Scratch() { [[maybe_unused]] const int removed = std::system(("rm -rf '" + folder_ + "'").c_str()); }
    Scratch(const Scratch &) = delete;
    Scratch &operator=(const Scratch &) = delete;
    std::string path(const std::string &name) const { return folder_ + "/" + name; }
    std::string kept(const std::string &name) const { return folder_ + "/data/lcdrive/" + name; }
    std::string with_data() const { return "XDG_DATA_HOME='" + folder_ + "/data' "; }

   private:
    std::string folder_;
};

CommandResult check(const Scratch &scratch, const std::string &file) {
    return run_command(scratch.with_data() + program + " --replay '" + file + "' --check");
}

// One game to GAME OVER, kept as the last and the best game.
TEST(DesktopReplay, AGameIsKeptAndChecksAsRecorded) {
    Scratch scratch;
    const CommandResult run = run_command(scratch.with_data() + scripted + " game_over");
    ASSERT_EQ(run.exit_status, 0) << run.err;
    const std::string last = read_file(scratch.kept("last-game.lcdreplay"));
    EXPECT_EQ(last, read_file(scratch.kept("best-game.lcdreplay"))) << "the first game is the best so far";
    ASSERT_EQ(last.rfind("lcdrive replay 1\n", 0), 0u) << last;

    // The scripted run's own digest of the game's frames is the replay's.
    std::smatch shown;
    ASSERT_TRUE(
        std::regex_search(run.out, shown, std::regex("game 1 showed (\\d+) frames, digest ([0-9a-f]{16})")))
        << run.out;
    const CommandResult checked = check(scratch, scratch.kept("last-game.lcdreplay"));
    EXPECT_EQ(checked.exit_status, 0) << checked.out << checked.err;
    EXPECT_EQ(checked.err, "");
    EXPECT_EQ(checked.out, scratch.kept("last-game.lcdreplay") + ": score 00030, " + shown[1].str() +
                               " ticks, frames " + shown[2].str() + ": plays as recorded\n");

    // A second, lower game is the last game; the best stays.
    const std::string best = read_file(scratch.kept("best-game.lcdreplay"));
    ASSERT_EQ(run_command(scratch.with_data() + scripted + " abandon").exit_status, 0);
    EXPECT_NE(read_file(scratch.kept("last-game.lcdreplay")), best);
    EXPECT_EQ(read_file(scratch.kept("best-game.lcdreplay")), best);
    EXPECT_EQ(check(scratch, scratch.kept("last-game.lcdreplay")).exit_status, 0);
}

// Watched in the window through the real event loop, a kept replay shows
// the frames it recorded, one a tick, and nothing is kept meanwhile.
TEST(DesktopReplay, AWatchedReplayShowsTheFramesRecorded) {
    Scratch scratch;
    const std::string replay =
        std::string(LCDRIVE_SOURCE_DIR) + "/tests/replays/abandoned_with_escape.lcdreplay";
    const std::string recorded = read_file(replay);
    std::smatch ticks, digest;
    ASSERT_TRUE(std::regex_search(recorded, ticks, std::regex("\nticks (\\d+)\n")));
    ASSERT_TRUE(std::regex_search(recorded, digest, std::regex("\ndigest ([0-9a-f]{16})\n")));
    const CommandResult run = run_command(scratch.with_data() + scripted + " watch '" + replay + "'");
    EXPECT_EQ(run.exit_status, 0) << run.err;
    EXPECT_NE(run.out.find("game 1 showed " + ticks[1].str() + " frames, digest " + digest[1].str() + "\n"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(listing(scratch.path("data/lcdrive")), "") << "watching keeps nothing";
}

// W on the title watches the best game kept, frame for frame, saying so in
// the window's title, and comes back to the title; nothing kept changes.
TEST(DesktopReplay, WOnTheTitleWatchesTheBestGame) {
    Scratch scratch;
    const CommandResult run = run_command(scratch.with_data() + scripted + " watch_best");
    ASSERT_EQ(run.exit_status, 0) << run.err;
    std::smatch first, watched;
    ASSERT_TRUE(
        std::regex_search(run.out, first, std::regex("game 1 showed (\\d+) frames, digest ([0-9a-f]{16})")))
        << run.out;
    ASSERT_TRUE(
        std::regex_search(run.out, watched, std::regex("game 2 showed (\\d+) frames, digest ([0-9a-f]{16})")))
        << run.out;
    EXPECT_EQ(watched[1].str(), first[1].str());
    EXPECT_EQ(watched[2].str(), first[2].str());
    EXPECT_NE(run.out.find("game window title: lcdrive - watching the best game"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("attract 3 returns 2"), std::string::npos) << "back to the title: " << run.out;
}

// A kept game that cannot be read is moved aside whole, said in one line,
// and the next game is kept in its place: it is never written over.
TEST(DesktopReplay, AKeptGameThatCannotBeReadIsMovedAside) {
    Scratch scratch;
    mkdir(scratch.path("data").c_str(), 0700);
    mkdir(scratch.path("data/lcdrive").c_str(), 0700);
    const std::string damaged = "lcdrive replay 1\nprogram 1.0.0\nseed 12\ne 10 b99\n";
    write_file(scratch.kept("last-game.lcdreplay"), damaged);
    const CommandResult run = run_command(scratch.with_data() + scripted + " abandon");
    ASSERT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(read_file(scratch.kept("last-game.lcdreplay.bad")), damaged);
    // The first line (a sanitizer build may add its report after it).
    EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1),
              "lcdrive: " + scratch.kept("last-game.lcdreplay") + " cannot be read; moved it to " +
                  scratch.kept("last-game.lcdreplay.bad") + ", and that game is not kept\n");
    EXPECT_EQ(check(scratch, scratch.kept("last-game.lcdreplay")).exit_status, 0);
}

// The real program watching replays in a real X window: to the end by
// itself, paused by P, ended by Escape; nothing kept changes
// (tests/xvfb_replay.sh).
TEST(DesktopReplay, TheRealProgramWatchesReplaysInItsWindow) {
    const CommandResult result = run_command("bash '" + std::string(LCDRIVE_SOURCE_DIR) +
                                             "/tests/xvfb_replay.sh' '" + std::string(LCDRIVE_PROGRAM) + "'");
    if (result.exit_status == 77) GTEST_SKIP() << "no X window to test in: " << result.out;
    EXPECT_EQ(result.exit_status, 0) << result.out << result.err;
}

// A replay that this program plays otherwise: told where the frames part.
TEST(DesktopReplay, AGamePlayedOtherwiseSaysWhereTheFramesPart) {
    Scratch scratch;
    ASSERT_EQ(run_command(scratch.with_data() + scripted + " game_over").exit_status, 0);
    const std::string good = read_file(scratch.kept("last-game.lcdreplay"));
    struct Case {
        const char *name;
        std::string text;
        const char *parted;
    };
    std::string check_changed = good;
    // The 11th check (ticks 81 to 88) made wrong.
    const std::size_t checks = check_changed.find("\nc ") + 3 + 10 * 4;
    check_changed[checks] = check_changed[checks] == '0' ? '1' : '0';
    std::string cut = good;
    // The game cut short after 100 ticks: the recorded one ends before
    // this program's game is over.
    cut = std::regex_replace(cut, std::regex("\ne \\d+\n"), "\ne 100\n");
    cut = std::regex_replace(cut, std::regex("\nticks \\d+\n"), "\nticks 100\n");
    cut = std::regex_replace(cut, std::regex("\nc [^\n]*\n(c [^\n]*\n)*"),
                             "\nc " + good.substr(good.find("\nc ") + 3, 48) + "\n");
    // With the digest of its 100 frames, the replay says no more than that
    // the game goes on past its end.
    write_file(scratch.path("cut"), cut);
    std::smatch digest;
    const std::string cut_checked = check(scratch, scratch.path("cut")).out;
    ASSERT_TRUE(std::regex_search(cut_checked, digest, std::regex("100 ticks, frames ([0-9a-f]{16})")))
        << cut_checked;
    cut = std::regex_replace(cut, std::regex("\ndigest [0-9a-f]+\n"), "\ndigest " + digest[1].str() + "\n");
    const Case cases[] = {
        {"check_changed", check_changed, "the frames part at a tick from 81 to 88\n"},
        {"cut_short", cut, "the frames part at tick 101\n"},
    };
    for (const Case &bad : cases) {
        write_file(scratch.path(bad.name), bad.text);
        const CommandResult checked = check(scratch, scratch.path(bad.name));
        EXPECT_EQ(checked.exit_status, 1) << bad.name << ": " << checked.out << checked.err;
        EXPECT_NE(checked.out.find(": plays otherwise than recorded ("), std::string::npos) << checked.out;
        EXPECT_TRUE(checked.out.size() > std::string(bad.parted).size() &&
                    checked.out.compare(checked.out.size() - std::string(bad.parted).size(),
                                        std::string::npos, bad.parted) == 0)
            << bad.name << ": " << checked.out;
    }
}

// Every kind of file that is no replay: one line naming it on standard
// error, status 2, nothing played (no window, nothing on standard output)
// and nothing kept, whether checked or watched.
TEST(DesktopReplay, WhatIsNoReplayIsRefusedWithOneLine) {
    Scratch scratch;
    ASSERT_EQ(run_command(scratch.with_data() + scripted + " abandon").exit_status, 0);
    const std::string good = read_file(scratch.kept("last-game.lcdreplay"));
    const std::string kept_before = listing(scratch.path("data/lcdrive"));
    std::string later_form = good;
    later_form.replace(0, 17, "lcdrive replay 2\n");

    ASSERT_EQ(mkfifo(scratch.path("pipe").c_str(), 0600), 0);
    ASSERT_EQ(truncate((write_file(scratch.path("huge"), ""), scratch.path("huge")).c_str(), off_t{1} << 32),
              0);
    mkdir(scratch.path("folder").c_str(), 0700);
    const struct {
        const char *name;
        std::string text;  // written unless the name is made above
        const char *why;
    } cases[] = {
        {"damaged", std::string(good).replace(good.find("score"), 5, "sxore"), "line "},
        {"truncated", good.substr(0, good.size() / 2), "cut short"},
        {"oversized", "lcdrive replay 1\n" + std::string(2 << 20, 'e'), "larger than any replay"},
        {"later_form", later_form, "a replay of form 2, made by a later version; this one reads form 1"},
        {"trailing_garbage", good + "more\n", "something follows the end line"},
        {"empty", "", "is empty, not a replay"},
        {"folder", "", "is a folder, not a replay file"},
        {"pipe", "", "is a pipe (FIFO), not a replay file"},
        {"huge", "", "is 4294967296 bytes, larger than any replay"},
        {"missing", "", "cannot be opened (No such file or directory)"},
    };
    for (const auto &bad : cases) {
        const std::string path = scratch.path(bad.name);
        if (!bad.text.empty() || std::string(bad.name) == "empty") write_file(path, bad.text);
        for (const char *mode : {" --check", ""}) {
            const CommandResult run = run_command(scratch.with_data() + "timeout 20 " + program +
                                                  " --replay '" + path + "'" + mode);
            EXPECT_EQ(run.exit_status, 2) << bad.name << mode << ": " << run.err;
            EXPECT_EQ(run.out, "") << bad.name << mode;
            EXPECT_EQ(run.err.rfind("lcdrive: " + path + ": ", 0), 0u) << bad.name << mode << ": " << run.err;
            EXPECT_NE(run.err.find(bad.why), std::string::npos) << bad.name << mode << ": " << run.err;
            EXPECT_EQ(run.err.find('\n'), run.err.size() - 1)
                << bad.name << mode << ": one line: " << run.err;
        }
    }
    EXPECT_EQ(listing(scratch.path("data/lcdrive")), kept_before);
    // No file at all, or more than one.
    for (const char *arguments : {"--replay", "--replay a b", "--replay a --check b"}) {
        const CommandResult run = run_command(program + " " + arguments);
        EXPECT_EQ(run.exit_status, 2) << arguments;
        EXPECT_NE(run.err.find("--replay takes one replay file"), std::string::npos) << run.err;
    }
}
}  // namespace
