// What the desktop keeps between runs, in whole runs of the program driven
// by its script (scripted_program.cpp) over the real desktop binding: the
// best score and the sound kept in $XDG_DATA_HOME/lcdrive, a file not
// understood moved aside and never written over, a game that plays on where
// nothing can be kept and says so once, and two copies playing at once.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "test_support.h"

namespace {
const std::string scripted = std::string(LCDRIVE_PROGRAM_RUNNER) + " " + LCDRIVE_SCRIPTED;
const std::string program = std::string(LCDRIVE_PROGRAM_RUNNER) + " " + LCDRIVE_PROGRAM;
const char dash[] = "-";

// A data folder of the test's own, as XDG_DATA_HOME; the game's records go
// into its lcdrive folder.
class KeptFolder {
   public:
    KeptFolder() {
        char path[] = "/tmp/lcdrive-kept-XXXXXX";
        if (mkdtemp(path) == nullptr) ADD_FAILURE() << "mkdtemp failed";
        data_home_ = path;
        // Another user may need to look in (the read-only runs as root).
        chmod(path, 0755);
    }
    ~KeptFolder() {
        [[maybe_unused]] const int removed =
            std::system(("chmod -R u+w '" + data_home_ + "'; rm -rf '" + data_home_ + "'").c_str());
    }
    KeptFolder(const KeptFolder &) = delete;
    KeptFolder &operator=(const KeptFolder &) = delete;

    const std::string &data_home() const { return data_home_; }
    std::string folder() const { return data_home_ + "/lcdrive"; }
    std::string file(const std::string &name) const { return folder() + "/" + name; }
    void make_folder(mode_t mode = 0755) const {
        mkdir(folder().c_str(), 0755);
        chmod(folder().c_str(), mode);
    }

   private:
    std::string data_home_;
};

CommandResult run_scripted(const KeptFolder &kept, const std::string &scenario,
                           const std::string &program = scripted) {
    return run_command("XDG_DATA_HOME='" + kept.data_home() + "' " + program + " " + scenario);
}

// The run of `characters` after `before` on the transcript's first line that
// begins with `line_start`; "" when there is none.
std::string after_in_line(const std::string &transcript, const std::string &line_start,
                          const std::string &before, const char *characters) {
    const size_t line = transcript.find(line_start);
    if (line == std::string::npos) return "";
    const size_t at = transcript.find(before, line);
    if (at == std::string::npos || at > transcript.find('\n', line)) return "";
    const size_t from = at + before.size();
    return transcript.substr(from, transcript.find_first_not_of(characters, from) - from);
}

int game_one_score(const std::string &transcript) {
    const std::string digits =
        after_in_line(transcript, "game 1 ends in state ", " with score ", "0123456789");
    return digits.empty() ? -1 : std::stoi(digits);
}

std::string game_one_digest(const std::string &transcript) {
    return after_in_line(transcript, "game 1 showed ", ", digest ", "0123456789abcdef");
}

std::string best_score_file(int best) { return "lcdrive best score 1\n" + std::to_string(best) + "\n"; }

std::string five_digits(int number) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%05d", number);
    return digits;
}

// The program's own lines on standard error, without what a sanitizer
// build may add (its report of suppressions).
std::string said(const CommandResult &run) {
    std::string lines;
    std::istringstream err(run.err);
    for (std::string line; std::getline(err, line);)
        if (line.rfind("lcdrive: ", 0) == 0) lines += line + "\n";
    return lines;
}

// The run ended as a whole run does, whatever was kept.
void expect_played_through(const CommandResult &run) {
    EXPECT_EQ(run.exit_status, 0) << run.err;
    EXPECT_NE(run.out.find("run_program returns 0\n"), std::string::npos) << run.out;
    EXPECT_GT(game_one_score(run.out), 0) << run.out;
}

// The scripted program as run by someone whom the folders' permissions bind.
// A run as root ignores them: it is made as nobody. Nobody may not reach the
// checkout at all (a clone in a private folder, as under `mktemp -d`), so the
// program and the sanitizers' suppressions are copied for it into a folder
// that everyone can read, and the sanitizers are told where the copies are.
class ForSomeoneBoundByPermissions {
   public:
    ForSomeoneBoundByPermissions() {
        if (geteuid() != 0) return;
        char path[] = "/tmp/lcdrive-for-nobody-XXXXXX";
        if (mkdtemp(path) == nullptr) {
            ADD_FAILURE() << "mkdtemp failed";
            return;
        }
        folder_ = path;
        chmod(path, 0755);
        const std::string tests = std::string(LCDRIVE_SOURCE_DIR) + "/tests/";
        const CommandResult copied =
            run_command("cp '" LCDRIVE_SCRIPTED "' '" + tests + "lsan.supp' '" + tests + "tsan.supp' '" +
                        folder_ + "' && chmod a+rX -R '" + folder_ + "'");
        EXPECT_EQ(copied.exit_status, 0) << copied.err;
        std::string settings;
        for (const char *name : {"LSAN_OPTIONS", "TSAN_OPTIONS"}) {
            const char *value = std::getenv(name);
            if (value == nullptr) continue;
            std::string moved = value;
            for (size_t at = moved.find(tests); at != std::string::npos; at = moved.find(tests, at))
                moved.replace(at, tests.size(), folder_ + "/");
            settings += std::string(" ") + name + "='" + moved + "'";
        }
        const std::string copy =
            folder_ + "/" +
            std::string(LCDRIVE_SCRIPTED).substr(std::string(LCDRIVE_SCRIPTED).rfind('/') + 1);
        command_ = "setpriv --reuid=65534 --regid=65534 --clear-groups env" + settings + " " +
                   LCDRIVE_PROGRAM_RUNNER + " '" + copy + "'";
    }
    ~ForSomeoneBoundByPermissions() {
        if (!folder_.empty()) run_command("rm -rf '" + folder_ + "'");
    }
    ForSomeoneBoundByPermissions(const ForSomeoneBoundByPermissions &) = delete;
    ForSomeoneBoundByPermissions &operator=(const ForSomeoneBoundByPermissions &) = delete;

    const std::string &command() const { return command_; }

   private:
    std::string folder_;
    std::string command_ = scripted;
};

TEST(DesktopKept, TheBestScoreTheVolumeAndTheMuteAreKeptFromOneRunToTheNext) {
    KeptFolder kept;
    // Run 1 turns the volume down two steps and mutes on the title, then
    // plays a game to its end: a new best.
    const CommandResult first = run_scripted(kept, "kept");
    expect_played_through(first);
    EXPECT_EQ(said(first), "");
    const int best = game_one_score(first.out);
    EXPECT_EQ(read_file(kept.file("best-score")), best_score_file(best));
    EXPECT_EQ(read_file(kept.file("sound")), "lcdrive sound 1\nvolume 6\nmuted yes\n");
    // The first title screen also names F1, which shows the keys.
    EXPECT_NE(first.out.find(std::string("attract 1 window title: lcdrive ") + dash + " F1: keys\n"),
              std::string::npos)
        << first.out;
    EXPECT_NE(first.out.find(std::string("attract 2 window title: lcdrive ") + dash + " new best " +
                             five_digits(best) + "! " + dash + " muted\n"),
              std::string::npos)
        << first.out;

    // Run 2 starts with them, muted, and its M unmutes: the same game, not
    // a new best.
    const CommandResult second = run_scripted(kept, "kept");
    expect_played_through(second);
    EXPECT_EQ(said(second), "");
    EXPECT_NE(second.out.find(std::string("attract 1 window title: lcdrive ") + dash + " best " +
                              five_digits(best) + " " + dash + " muted " + dash + " F1: keys\n"),
              std::string::npos)
        << second.out;
    EXPECT_NE(second.out.find(std::string("attract 2 window title: lcdrive ") + dash + " best " +
                              five_digits(best) + "\n"),
              std::string::npos)
        << second.out;
    EXPECT_EQ(read_file(kept.file("best-score")), best_score_file(best));
    EXPECT_EQ(read_file(kept.file("sound")), "lcdrive sound 1\nvolume 4\nmuted no\n");
    // Muted or not, the game plays the same frames.
    EXPECT_EQ(game_one_digest(second.out), game_one_digest(first.out));
    EXPECT_NE(game_one_digest(first.out), "");
    // Nothing half-written is left beside the records and the games kept.
    EXPECT_EQ(listing(kept.folder()), "best-game.lcdreplay\nbest-score\nlast-game.lcdreplay\nsound\n");
}

// Escape, or closing the window, ends a game too: its score counts.
TEST(DesktopKept, AGameAbandonedOrEndedByClosingTheWindowKeepsItsScore) {
    for (const char *scenario : {"abandon", "close_window", "escape_then_close"}) {
        SCOPED_TRACE(scenario);
        KeptFolder kept;
        const CommandResult run = run_scripted(kept, scenario);
        expect_played_through(run);
        EXPECT_EQ(said(run), "");
        EXPECT_EQ(read_file(kept.file("best-score")), best_score_file(game_one_score(run.out)));
    }
}

// A file that is not a best score of this form: moved aside whole, said in
// one line, and the best starts from 0.
struct NotUnderstood {
    const char *name;
    std::string text;
};
const NotUnderstood not_understood[] = {
    {"damaged", "lcdrive best sc\x01\x02"},
    {"later_form", "lcdrive best score 2\n5\n"},
    {"not_a_number", "lcdrive best score 1\nlots\n"},
    {"zero_byte", std::string("lcdrive best score 1\n5\n\0more", 28)},
    {"leading_zeros", "lcdrive best score 1\n" + std::string(200, '0') + "5\n"},
    {"empty", ""},
};

TEST(DesktopKept, AFileNotUnderstoodIsMovedAsideAndNeverWrittenOver) {
    for (const NotUnderstood &row : not_understood) {
        SCOPED_TRACE(row.name);
        KeptFolder kept;
        kept.make_folder();
        write_file(kept.file("best-score"), row.text);
        const CommandResult run = run_scripted(kept, "game_over");
        expect_played_through(run);
        EXPECT_EQ(said(run), "lcdrive: " + kept.file("best-score") + " cannot be read; moved it to " +
                                 kept.file("best-score.bad") + ", and the best score starts from 0\n");
        EXPECT_EQ(read_file(kept.file("best-score.bad")), row.text);
        EXPECT_EQ(read_file(kept.file("best-score")), best_score_file(game_one_score(run.out)));
    }
}

TEST(DesktopKept, AFileMovedAsideNeverTakesTheNameOfOneMovedAsideBefore) {
    KeptFolder kept;
    kept.make_folder();
    write_file(kept.file("best-score.bad"), "the first one");
    write_file(kept.file("best-score"), "the second one");
    const CommandResult run = run_scripted(kept, "game_over");
    expect_played_through(run);
    EXPECT_NE(run.err.find("moved it to " + kept.file("best-score.bad-2")), std::string::npos) << run.err;
    EXPECT_EQ(read_file(kept.file("best-score.bad")), "the first one");
    EXPECT_EQ(read_file(kept.file("best-score.bad-2")), "the second one");
}

// The real program, as a player starts it, with standard error in `log`:
// what it reads and says at start-up. It is ended as a closed window ends
// it, once `until` (a shell test) holds, or after 10 s.
CommandResult run_real_program(const std::string &environment, const std::string &log,
                               const std::string &until) {
    const CommandResult run =
        run_command(environment + " " + program + " 2>'" + log + "' & program=$!; waited=0; until " + until +
                    " || [ $waited -ge 200 ]; do sleep 0.05; waited=$((waited + 1)); done; "
                    "kill -TERM $program; wait $program");
    return {run.exit_status, run.out, read_file(log)};
}

TEST(DesktopKept, TheRealProgramMovesAFileNotUnderstoodAsideAtStartUp) {
    KeptFolder kept;
    kept.make_folder();
    write_file(kept.file("best-score"), "lcdrive best score 7\n1\n");
    const CommandResult run =
        run_real_program("XDG_DATA_HOME='" + kept.data_home() + "'", kept.data_home() + "/said",
                         "[ -e '" + kept.file("best-score.bad") + "' ]");
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(said(run), "lcdrive: " + kept.file("best-score") + " cannot be read; moved it to " +
                             kept.file("best-score.bad") + ", and the best score starts from 0\n");
    EXPECT_EQ(read_file(kept.file("best-score.bad")), "lcdrive best score 7\n1\n");
    EXPECT_EQ(listing(kept.folder()), "best-score.bad\n");
}

TEST(DesktopKept, TheRealProgramWithoutAHomeFolderSaysSoOnceAndPlaysOn) {
    KeptFolder kept;
    const std::string log = kept.data_home() + "/said";
    const CommandResult run = run_real_program("env -u HOME -u XDG_DATA_HOME", log, "[ -s '" + log + "' ]");
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(said(run),
              "lcdrive: the best score and the volume are not kept: no home folder to keep them in (HOME and "
              "XDG_DATA_HOME are unset)\n");
}

// The real program in a real X window, twice: the title shows the best kept
// and the mute, and the next run starts with the sound the last one left
// (tests/xvfb_kept.sh).
TEST(DesktopKept, TheRealProgramsWindowShowsTheBestAndTheMuteAndTheNextRunKeepsTheSound) {
    const CommandResult result = run_command("bash '" + std::string(LCDRIVE_SOURCE_DIR) +
                                             "/tests/xvfb_kept.sh' '" + std::string(LCDRIVE_PROGRAM) + "'");
    if (result.exit_status == 77) GTEST_SKIP() << "no X window to test in: " << result.out;
    EXPECT_EQ(result.exit_status, 0) << result.out << result.err;
}

// No home folder, or a folder the game may not write in: it plays on, and
// says once that nothing is kept; what was there stays as it was.
struct NothingKept {
    const char *name;
    const char *best_score_before;  // null: no file
    bool read_only;
    // null: XDG_DATA_HOME names the test's folder; else the home settings,
    // the run started in the test's folder.
    const char *home_settings;
    const char *said;  // the one line on standard error; {folder} is the game's folder
};
const NothingKept nothing_kept[] = {
    {"home_unset", nullptr, false, "-u HOME -u XDG_DATA_HOME",
     "lcdrive: the best score and the volume are not kept: no home folder to keep them in (HOME and "
     "XDG_DATA_HOME are unset)\n"},
    // A relative path would put the records wherever the game was started.
    {"relative_home", nullptr, false, "-u XDG_DATA_HOME HOME=home",
     "lcdrive: the best score and the volume are not kept: no home folder to keep them in (HOME is the "
     "relative path 'home', XDG_DATA_HOME is unset)\n"},
    {"relative_home_and_data_home", nullptr, false, "HOME=home XDG_DATA_HOME=data",
     "lcdrive: the best score and the volume are not kept: no home folder to keep them in (HOME is the "
     "relative path 'home', XDG_DATA_HOME is the relative path 'data')\n"},
    {"read_only_folder", nullptr, true, nullptr,
     "lcdrive: the best score and the volume are not kept: cannot write in {folder} (Permission denied)\n"},
    {"read_only_with_a_lower_best", "lcdrive best score 1\n5\n", true, nullptr,
     "lcdrive: the best score and the volume are not kept: cannot write in {folder} (Permission denied)\n"},
    {"read_only_with_a_damaged_file", "damaged", true, nullptr,
     "lcdrive: {folder}/best-score cannot be read and cannot be moved aside (Permission denied): it is left "
     "as it is, and the best score and the volume are not kept\n"},
};

TEST(DesktopKept, WhereNothingCanBeKeptTheGamePlaysOnAndSaysSoOnce) {
    const ForSomeoneBoundByPermissions someone;
    for (const NothingKept &row : nothing_kept) {
        SCOPED_TRACE(row.name);
        KeptFolder kept;
        kept.make_folder();
        if (row.best_score_before != nullptr) write_file(kept.file("best-score"), row.best_score_before);
        if (row.read_only) chmod(kept.folder().c_str(), 0555);
        // The kept scenario changes the sound and makes a new best: two
        // writes, and one line.
        const CommandResult run = row.home_settings != nullptr
                                      ? run_command("cd '" + kept.data_home() + "' && env " +
                                                    row.home_settings + " " + scripted + " kept")
                                      : run_scripted(kept, "kept", someone.command());
        expect_played_through(run);
        std::string line = row.said;
        const size_t folder_at = line.find("{folder}");
        if (folder_at != std::string::npos) line.replace(folder_at, std::strlen("{folder}"), kept.folder());
        EXPECT_EQ(said(run), line) << run.err;
        // The title shows the game's new best, and that it was not kept.
        EXPECT_NE(run.out.find(std::string("attract 2 window title: lcdrive ") + dash + " new best " +
                               five_digits(game_one_score(run.out)) + "! (not kept) " + dash + " muted\n"),
                  std::string::npos)
            << run.out;
        EXPECT_EQ(listing(kept.folder()), row.best_score_before != nullptr ? "best-score\n" : "");
        if (row.home_settings != nullptr) {
            EXPECT_EQ(listing(kept.data_home()), "lcdrive\n") << "nothing made where it ran";
        }
        if (row.best_score_before != nullptr) {
            EXPECT_EQ(read_file(kept.file("best-score")), row.best_score_before);
        }
    }
}

// Another copy of the game plays a whole game, and keeps its best, while this
// one's first game is going on: whichever best is higher stays.
TEST(DesktopKept, TwoCopiesPlayingAtOnceKeepTheHigherBest) {
    struct Copies {
        const char *this_one;
        const char *other_one;
    };
    for (const Copies &copies : {Copies{"abandon", "game_over"}, Copies{"game_over", "abandon"}}) {
        SCOPED_TRACE(std::string(copies.this_one) + " while " + copies.other_one);
        KeptFolder alone;
        const int other_score = game_one_score(run_scripted(alone, copies.other_one).out);
        KeptFolder kept;
        const CommandResult run = run_scripted(kept, copies.this_one,
                                               std::string("LCDRIVE_SCRIPTED_DURING_GAME='") + scripted +
                                                   " " + copies.other_one + " >/dev/null 2>&1' " + scripted);
        expect_played_through(run);
        EXPECT_EQ(said(run), "");
        const int this_score = game_one_score(run.out);
        ASSERT_NE(this_score, other_score) << "the two games must score differently";
        EXPECT_EQ(read_file(kept.file("best-score")), best_score_file(std::max(this_score, other_score)));
    }
}

// A FIFO (or anything but a regular file) in a record's place is never read
// or waited on: it is no record, moved aside as a damaged file is, and the
// game plays through and keeps what it keeps.
TEST(DesktopKept, AFifoInARecordsPlaceIsMovedAsideAndNeverWaitedOn) {
    struct Fifo {
        const char *record;
        const char *what_resets;
    };
    for (const Fifo &fifo : {Fifo{"best-score", "the best score starts from 0"},
                             Fifo{"sound", "the volume starts at the loudest, not muted"},
                             Fifo{"best-game.lcdreplay", "that game is not kept"}}) {
        SCOPED_TRACE(fifo.record);
        KeptFolder kept;
        kept.make_folder();
        const std::string path = kept.file(fifo.record);
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        // A run that waited on the FIFO would never end: the timeout ends it.
        const CommandResult run = run_scripted(kept, "game_over", "timeout 30 " + scripted);
        expect_played_through(run);
        EXPECT_EQ(said(run), "lcdrive: " + path + " cannot be read; moved it to " + path + ".bad, and " +
                                 fifo.what_resets + "\n");
        EXPECT_EQ(run_command("test -p '" + path + ".bad'").exit_status, 0) << "the FIFO was moved whole";
        // Read only once it is a file, so that this test waits on no FIFO.
        ASSERT_EQ(run_command("test -f '" + kept.file("best-score") + "'").exit_status, 0);
        EXPECT_EQ(read_file(kept.file("best-score")), best_score_file(game_one_score(run.out)));
    }
}

// Another process holds the records' folder locked all the while: the new
// best is tried for a second, then the game says once that it is not kept
// this time, its title says so, and the run ends as it would have, while
// the lock is still held.
TEST(DesktopKept, ABestScoreThatFindsTheFolderLockedIsNotKeptAndTheGameEnds) {
    KeptFolder kept;
    kept.make_folder();
    write_file(kept.file("best-score"), best_score_file(5));
    const std::string released = kept.data_home() + "/released";
    // The holder keeps the lock until the test releases it, and the run
    // starts once the folder is seen locked.
    const std::string hold = "flock '" + kept.folder() + "' sh -c 'until [ -e \"" + released +
                             "\" ]; do sleep 0.05; done' & holder=$!; "
                             "until ! flock -n '" +
                             kept.folder() + "' true; do sleep 0.02; done; ";
    const auto started = std::chrono::steady_clock::now();
    const CommandResult run =
        run_command("{ " + hold + "XDG_DATA_HOME='" + kept.data_home() + "' timeout 30 " + scripted +
                    " kept; status=$?; kill -0 $holder && echo 'lock still "
                    "held'; touch '" +
                    released + "'; wait $holder; exit $status; }");
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    expect_played_through(run);
    EXPECT_NE(run.out.find("lock still held\n"), std::string::npos) << "the run waited for the lock";
    const std::string best = five_digits(game_one_score(run.out));
    EXPECT_EQ(said(run), "lcdrive: the new best " + best +
                             " is not kept this time: another copy of the game has held " +
                             kept.file("best-score") + " for more than a second\n");
    EXPECT_NE(run.out.find(std::string("attract 2 window title: lcdrive ") + dash + " new best " + best +
                           "! (not kept) " + dash + " muted\n"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(read_file(kept.file("best-score")), best_score_file(5));
    // The sound is not kept under the lock, and is kept.
    EXPECT_EQ(read_file(kept.file("sound")), "lcdrive sound 1\nvolume 6\nmuted yes\n");
    std::printf("the run with the folder locked took %.1f s\n", seconds);
}

// Temporaries that a killed write left are removed at start-up; only this
// program's own (a dot, a record's name, a dash and six letters or digits),
// only regular files, and only those older than a minute, which no copy of
// the game sharing the folder can be writing still.
TEST(DesktopKept, StaleTemporariesOfThisProgramAreRemovedAtStartUpAndNothingElse) {
    KeptFolder kept;
    kept.make_folder();
    const std::string folder = kept.folder();
    const char *const removed[] = {".best-score-AbC123", ".sound-x9Y8z7", ".last-game.lcdreplay-Qw3rty"};
    const char *const kept_files[] = {
        ".best-score-New123",   // written a moment ago: another copy's, maybe
        ".best-score-AbC12",    // five after the dash
        ".best-score-AbC1234",  // seven
        ".best-score-AbC-12",   // not a letter or a digit
        "best-score-AbC123",    // no dot
        ".other-AbC123",        // no record's name
        "notes",
    };
    for (const char *name : removed) write_file(folder + "/" + name, "half");
    for (const char *name : kept_files) write_file(folder + "/" + name, "mine");
    mkdir((folder + "/.sound-Dir123").c_str(), 0755);
    write_file(kept.data_home() + "/elsewhere", "elsewhere");
    ASSERT_EQ(symlink((kept.data_home() + "/elsewhere").c_str(), (folder + "/.sound-Lnk123").c_str()), 0);
    // Everything but the fresh one is two minutes old.
    run_command(
        "cd '" + folder +
        "' && touch -h -d '2 minutes ago' .best-score-AbC123 .sound-x9Y8z7 .last-game.lcdreplay-Qw3rty "
        ".best-score-AbC12 "
        ".best-score-AbC1234 .best-score-AbC-12 best-score-AbC123 .other-AbC123 notes .sound-Dir123 "
        ".sound-Lnk123");
    const CommandResult run = run_scripted(kept, "game_over");
    expect_played_through(run);
    EXPECT_EQ(said(run), "");
    EXPECT_EQ(
        listing(folder),
        ".best-score-AbC-12\n.best-score-AbC12\n.best-score-AbC1234\n.best-score-New123\n.other-AbC123\n"
        ".sound-Dir123\n.sound-Lnk123\nbest-game.lcdreplay\nbest-score\nbest-score-AbC123\nlast-game."
        "lcdreplay\n"
        "notes\n");
    EXPECT_EQ(read_file(kept.data_home() + "/elsewhere"), "elsewhere");
}
}  // namespace
