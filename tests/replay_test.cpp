// The replay's text form: what the recorder writes reads back the same, and
// every kind of bad input is refused with one reason, by the text reader and
// by the file reader.
#include "shell/replay.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "display/segment_groups.h"
#include "game/buttons.h"
#include "test_support.h"

namespace {
// Both replays are shared by the tests below. Each call of short_replay_text() starts recorded
// afresh, and each read goes into read_back, so a test must compare the two before it makes
// another text or reads another one.
Replay recorded;
Replay read_back;

// A short game's replay: 20 ticks, a press, 5 ticks, two presses, 3 ticks.
std::string short_replay_text() {
    // No game is played here: the seed, the presses and the score of 55 are made up, and only the
    // recorder runs. The seed comes out again as the text's seed line.
    replay_start(recorded, 1766703600u);
    uint64_t digest = replay_digest_start;
    // Twenty calls in a row come out as the single event "20". A press closes the run, so the
    // whole game is written as "20 b2 5 b16 b15 3", with nothing between two presses that no tick
    // parts.
    for (int i = 0; i < 20; ++i) replay_add_tick(recorded, digest);
    replay_add_press(recorded, button_left);
    for (int i = 0; i < 5; ++i) replay_add_tick(recorded, digest);
    replay_add_press(recorded, button_volume_up);
    replay_add_press(recorded, button_quit);
    for (int i = 0; i < 3; ++i) replay_add_tick(recorded, digest);
    replay_finish(recorded, 55, digest);
    static char text[4096];
    const std::size_t length = write_replay_text(recorded, text, sizeof text);
    // The string copies exactly the length the writer gave, so the next call may overwrite the
    // static buffer.
    return std::string(text, length);
}

// Gives the reader's reason, or "(read)" if it took the text. No expected reason is part of
// "(read)", so a bad text that gets through fails its test.
std::string why_refused(const std::string &text) {
    char why[256] = "";
    // The size goes along with the pointer, so a NUL byte inside the text reaches the reader
    // instead of ending it early.
    if (read_replay_text(text.data(), text.size(), read_back, why, sizeof why)) return "(read)";
    return why;
}

// Changes the first occurrence only. When there is none it marks the test as failed and returns
// the text as it was; EXPECT is used because ASSERT cannot stand in a function that returns a
// value.
std::string replaced(std::string text, const std::string &from, const std::string &to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST(Replay, IsWrittenInItsForm) {
    const std::string text = short_replay_text();
    const std::string expected_start = std::string("lcdrive replay 1\nprogram ") + LCDRIVE_PROJECT_VERSION +
                                       "\nseed 1766703600\ne 20 b2 5 b16 b15 3\nscore 55\nticks 28\ndigest ";
    EXPECT_EQ(text.substr(0, expected_start.size()), expected_start);
    // 28 ticks hold 3 checks of 4 hexadecimal digits, then the end.
    EXPECT_EQ(text.size(), expected_start.size() + 17 + 2 + 12 + 1 + 4);
    EXPECT_EQ(text.substr(text.size() - 4), "end\n");
}

TEST(Replay, ReadsBackWhatWasWritten) {
    const std::string text = short_replay_text();
    char why[256] = "";
    ASSERT_TRUE(read_replay_text(text.data(), text.size(), read_back, why, sizeof why)) << why;
    EXPECT_STREQ(read_back.program_version, recorded.program_version);
    EXPECT_EQ(read_back.seed, recorded.seed);
    // The counts must agree before the loop uses one of them to index both arrays.
    ASSERT_EQ(read_back.event_count, recorded.event_count);
    for (int i = 0; i < recorded.event_count; ++i) EXPECT_EQ(read_back.events[i], recorded.events[i]) << i;
    EXPECT_EQ(read_back.score, 55);
    EXPECT_EQ(read_back.ticks, 28);
    EXPECT_EQ(read_back.frames_digest, recorded.frames_digest);
    ASSERT_EQ(read_back.check_count, 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(read_back.checks[i], recorded.checks[i]);
}

// A long game wraps its events and checks over lines that the reader takes.
TEST(Replay, ALongGameReadsBack) {
    replay_start(recorded, 7);
    uint64_t digest = replay_digest_start;
    for (int i = 0; i < 20000; ++i) {
        replay_add_tick(recorded, digest);
        // The first press follows tick 0 and the rest come every 7 ticks. As 19999 is 7 times
        // 2857, the last tick has a press too, which makes 2858 presses, each after a run of its
        // own.
        if (i % 7 == 0) replay_add_press(recorded, i % handheld_button_count);
    }
    replay_finish(recorded, 1230, digest);
    static char text[1 << 20];
    const std::size_t length = write_replay_text(recorded, text, sizeof text);
    ASSERT_GT(length, 0u);
    char why[256] = "";
    ASSERT_TRUE(read_replay_text(text, length, read_back, why, sizeof why)) << why;
    EXPECT_EQ(read_back.event_count, recorded.event_count);
    // The division rounds down: ticks after the last full interval get no check, just as the short
    // game's 28 ticks hold only 3.
    EXPECT_EQ(read_back.check_count, 20000 / replay_check_interval_ticks);
}

struct BadText {
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char *name;
    // Called when the test runs, with a fresh good text. A plain function pointer is enough
    // because the lambdas capture nothing.
    std::string (*make)(const std::string &good);
    const char *why;  // a part of the reason given
};

// Most cases spoil one spot of the short replay, so its pieces, such as " 5 ", "b16" and "score
// 55", must stay in step with short_replay_text(). The two numbers that are too large lie just
// past their limits: 2147483648 is one more than a signed 32-bit number holds, 4294967296 one more
// than an unsigned one.
const BadText bad_texts[] = {
    {"empty", [](const std::string &) { return std::string(); }, "cut short"},
    {"not_a_replay", [](const std::string &) { return std::string("lcdrive best score 1\n1230\n"); },
     "not a replay"},
    {"later_form", [](const std::string &g) { return replaced(g, "replay 1\n", "replay 2\n"); },
     "form 2, made by a later version"},
    {"form_zero", [](const std::string &g) { return replaced(g, "replay 1\n", "replay 0\n"); }, "form 0"},
    {"cut_in_a_line", [](const std::string &g) { return g.substr(0, g.find("score") + 3); },
     "the last line is unfinished"},
    {"cut_between_lines", [](const std::string &g) { return g.substr(0, g.find("ticks")); },
     "ends before its ticks line"},
    {"no_end", [](const std::string &g) { return g.substr(0, g.size() - 4); }, "ends before its end line"},
    {"trailing_garbage", [](const std::string &g) { return g + "x"; }, "something follows the end line"},
    {"a_second_replay", [](const std::string &g) { return g + g; }, "something follows the end line"},
    {"button_out_of_range", [](const std::string &g) { return replaced(g, "b16", "b19"); }, "b19"},
    {"zero_ticks", [](const std::string &g) { return replaced(g, " 5 ", " 0 "); }, "\"0\" is neither"},
    {"leading_zero", [](const std::string &g) { return replaced(g, " 5 ", " 05 "); }, "\"05\""},
    {"runs_in_a_row", [](const std::string &g) { return replaced(g, " b2 5", " 1 5"); }, "two runs of ticks"},
    {"double_space", [](const std::string &g) { return replaced(g, " b16 ", " b16  "); }, "two spaces"},
    {"ticks_disagree", [](const std::string &g) { return replaced(g, "ticks 28", "ticks 29"); },
     "29 ticks, but the events hold 28"},
    {"too_many_ticks", [](const std::string &g) { return replaced(g, "e 20 ", "e 99999999 "); },
     "neither a run"},
    {"score_negative", [](const std::string &g) { return replaced(g, "score 55", "score -55"); },
     "the score is not"},
    {"score_too_large", [](const std::string &g) { return replaced(g, "score 55", "score 2147483648"); },
     "the score is not"},
    {"seed_too_large", [](const std::string &g) { return replaced(g, "seed 1766703600", "seed 4294967296"); },
     "the seed is not"},
    {"digest_short", [](const std::string &g) { return replaced(g, "digest ", "digest 0"); },
     "16 lower-case"},
    {"a_check_missing",
     [](const std::string &g) {
         // Skips the line feed, the "c" and the space to reach the first check's first digit;
         // leaving out 4 characters there takes away one whole check and keeps the other two.
         const std::size_t at = g.find("\nc ") + 3;
         return g.substr(0, at) + g.substr(at + 4);
     },
     "2 checks, but 28 ticks hold 3"},
    {"lines_out_of_order",
     [](const std::string &g) {
         const std::size_t seed = g.find("seed");
         const std::size_t events = g.find("\ne ") + 1;
         // Puts the events line, with its line feed, ahead of the seed line. Every line stays
         // whole, so only the order is wrong.
         return g.substr(0, seed) + g.substr(events, g.find('\n', events) - events + 1) +
                g.substr(seed, events - seed) + g.substr(g.find('\n', events) + 1);
     },
     "expected the seed line"},
    {"a_line_too_long",
     [](const std::string &g) { return replaced(g, "e 20 ", "e 20 " + std::string(100, ' ')); },
     "longer than 80"},
    {"a_nul_byte", [](const std::string &g) { return replaced(g, "score 55", std::string("score 5\0", 8)); },
     "the score is not"},
    {"carriage_returns",
     [](const std::string &g) { return replaced(g, "seed 1766703600\n", "seed 1766703600\r\n"); },
     "the seed is not"},
    {"program_version_odd", [](const std::string &g) { return replaced(g, "program ", "program 1 "); },
     "stray character"},
};

// GoogleTest finds this by the argument's type and shows the case's name; without it, a failure
// would show the struct's raw bytes.
void PrintTo(const BadText &bad, std::ostream *out) { *out << bad.name; }

class ReplayRefusesTest : public ::testing::TestWithParam<BadText> {};

TEST_P(ReplayRefusesTest, WithOneReason) {
    const std::string why = why_refused(GetParam().make(short_replay_text()));
    EXPECT_NE(why.find(GetParam().why), std::string::npos) << why;
    // The reason must also fit on one line.
    EXPECT_EQ(why.find('\n'), std::string::npos) << why;
}

INSTANTIATE_TEST_SUITE_P(BadTexts, ReplayRefusesTest, ::testing::ValuesIn(bad_texts),
                         [](const ::testing::TestParamInfo<BadText> &info) {
                             return std::string(info.param.name);
                         });

// The file reader refuses what is no regular file of a replay's size, and
// never waits on a pipe that nobody writes.
TEST(ReplayFile, RefusesWhatIsNoReplayFile) {
    // mkdtemp writes the folder's real name over the X's, so this must be a writable array, and
    // base is copied from it only afterwards.
    char folder[] = "/tmp/lcdrive-replay-test-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string base = folder;
    const std::string fifo = base + "/pipe", huge = base + "/huge", good = base + "/good";
    // Opening a pipe for reading normally waits for a writer, and none ever comes here: a reader
    // that waited would hang the test.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int descriptor = open(huge.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(descriptor, 0);
    // The size is 2 to the power of 32, or 4 GiB. Its low 32 bits are all zero, so a reader that
    // kept only those would take the file for an empty one.
    ASSERT_EQ(ftruncate(descriptor, static_cast<off_t>(1) << 32), 0);  // sparse: no room taken
    close(descriptor);
    const std::string text = short_replay_text();
    FILE *file = std::fopen(good.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(text.data(), 1, text.size(), file);
    // Closing writes out what is still buffered, so the whole text is in the file before it is
    // read below.
    std::fclose(file);

    const struct {
        std::string path;
        const char *why;
    } cases[] = {
        {base, "is a folder"},
        {fifo, "is a pipe (FIFO)"},
        {huge, "larger than any replay"},
        {base + "/missing", "cannot be opened (No such file or directory)"},
        {"/dev/null", "is a device"},
    };
    // EXPECT lets the remaining cases and the removal of the files go on after a failure.
    for (const auto &bad : cases) {
        // Cleared for each case, so that an earlier reason cannot pass for this one.
        char why[256] = "";
        EXPECT_FALSE(read_replay_file(bad.path.c_str(), read_back, why, sizeof why)) << bad.path;
        EXPECT_NE(std::strstr(why, bad.why), nullptr) << bad.path << ": " << why;
    }
    char why[256] = "";
    // A regular file in the same folder is still read, so the refusals above come from what each
    // path is, not from where it lies.
    EXPECT_TRUE(read_replay_file(good.c_str(), read_back, why, sizeof why)) << why;
    // rmdir removes only an empty folder, so the three files go first.
    unlink(fifo.c_str());
    unlink(huge.c_str());
    unlink(good.c_str());
    rmdir(folder);
}
}  // namespace
