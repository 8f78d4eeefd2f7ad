// The kept records' texts: exactly the form written is read back, and
// anything else (damaged, a later form, not a number) is not taken for one.
#include "shell/kept.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "test_support.h"

namespace {
// "%d" writes no leading zero, and a record is only what is written.
const std::string zeros_then_5 = "lcdrive best score 1\n" + std::string(200, '0') + "5\n";

struct BestScoreText {
    const char *name;
    // Not owned. One row points into zeros_then_5, which must therefore be defined above the
    // table: objects in one file are initialised in order, and c_str() needs the string already
    // built.
    const char *text;
    bool read;
    int32_t best;
};
// The limits are those of int32_t: 2147483647 is the largest value read, and 2147483648, one more,
// is refused rather than wrapped or clamped. The final newline counts too, so "1230" without it is
// refused as cut short.
const BestScoreText best_score_texts[] = {
    {"written_form", "lcdrive best score 1\n1230\n", true, 1230},
    {"zero", "lcdrive best score 1\n0\n", true, 0},
    {"largest", "lcdrive best score 1\n2147483647\n", true, 2147483647},
    {"too_large", "lcdrive best score 1\n2147483648\n", false, 0},
    {"later_form", "lcdrive best score 2\n1230\n", false, 0},
    {"no_header", "1230\n", false, 0},
    {"not_a_number", "lcdrive best score 1\nlots\n", false, 0},
    {"negative", "lcdrive best score 1\n-5\n", false, 0},
    {"signed", "lcdrive best score 1\n+5\n", false, 0},
    {"a_leading_zero", "lcdrive best score 1\n05\n", false, 0},
    {"two_hundred_zeros_then_5", zeros_then_5.c_str(), false, 0},
    {"zeros", "lcdrive best score 1\n00\n", false, 0},
    {"cut_short", "lcdrive best score 1\n1230", false, 0},
    {"more_after", "lcdrive best score 1\n1230\n1\n", false, 0},
    {"empty", "", false, 0},
};

class BestScoreTexts : public ::testing::TestWithParam<BestScoreText> {};

TEST_P(BestScoreTexts, OnlyTheWrittenFormIsRead) {
    const BestScoreText &row = GetParam();
    // No readable record can give -1, since negative numbers are refused. Finding it afterwards
    // therefore shows that the reader did not write to its output.
    int32_t best = -1;
    EXPECT_EQ(read_best_score_text(row.text, best), row.read);
    if (row.read)
        EXPECT_EQ(best, row.best);
    else
        EXPECT_EQ(best, -1) << "a text not read leaves the best alone";
}
// The row's name becomes the test's name, so names must be unique within a table and use only
// letters, digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Kept, BestScoreTexts, ::testing::ValuesIn(best_score_texts),
                         [](const auto &info) { return std::string(info.param.name); });

// The best as every binding shows it, worded once here: the window's title
// and the page's help line show these words as they are.
struct BestWording {
    const char *name;
    int32_t best;
    bool new_best;
    bool not_kept;
    const char *text;
};
// The number is padded to at least five digits and never cut: 7 gives 00007, 1230 gives 01230, and
// 123456 keeps all six. A best of 0 with no flags set gives no words at all.
const BestWording best_wordings[] = {
    {"nothing_kept", 0, false, false, ""},
    {"kept", 1230, false, false, "best 01230"},
    {"just_made", 1230, true, false, "new best 01230!"},
    {"just_made_not_written", 1230, true, true, "new best 01230! (not kept)"},
    {"first_points", 7, true, false, "new best 00007!"},
    {"past_five_digits", 123456, false, false, "best 123456"},
};

class BestWordings : public ::testing::TestWithParam<BestWording> {};

TEST_P(BestWordings, AreTheWordsEveryBindingShows) {
    const BestWording &row = GetParam();
    // The buffer starts with text in it so that the row expecting "" passes only if the formatter
    // writes an empty string, not if it returns without touching the buffer.
    char text[64] = "left over";
    format_best_text(row.best, row.new_best, row.not_kept, text, sizeof text);
    EXPECT_STREQ(text, row.text);
}
INSTANTIATE_TEST_SUITE_P(Kept, BestWordings, ::testing::ValuesIn(best_wordings),
                         [](const auto &info) { return std::string(info.param.name); });

struct SoundText {
    const char *name;
    const char *text;
    bool read;
    // This and muted are compared only when read is true; in the refused rows they are fillers.
    int volume_step;
    bool muted;
};
// Steps run from 1 to 8, with both ends accepted and 0 and 9 refused. The order of the lines is
// part of the form, so valid lines swapped round are refused as well.
const SoundText sound_texts[] = {
    {"loudest_muted", "lcdrive sound 1\nvolume 8\nmuted yes\n", true, 8, true},
    {"quietest", "lcdrive sound 1\nvolume 1\nmuted no\n", true, 1, false},
    {"below_the_steps", "lcdrive sound 1\nvolume 0\nmuted no\n", false, 0, false},
    {"above_the_steps", "lcdrive sound 1\nvolume 9\nmuted no\n", false, 0, false},
    {"a_leading_zero", "lcdrive sound 1\nvolume 04\nmuted no\n", false, 0, false},
    {"mute_unclear", "lcdrive sound 1\nvolume 4\nmuted maybe\n", false, 0, false},
    {"later_form", "lcdrive sound 2\nvolume 4\nmuted no\n", false, 0, false},
    {"lines_swapped", "lcdrive sound 1\nmuted no\nvolume 4\n", false, 0, false},
};

class SoundTexts : public ::testing::TestWithParam<SoundText> {};

TEST_P(SoundTexts, OnlyTheWrittenFormIsRead) {
    const SoundText &row = GetParam();
    int step = -1;
    bool muted = false;
    EXPECT_EQ(read_sound_text(row.text, step, muted), row.read);
    // For a refused text only the return value is checked; nothing is asserted about step or
    // muted.
    if (!row.read) return;
    EXPECT_EQ(step, row.volume_step);
    EXPECT_EQ(muted, row.muted);
}
INSTANTIATE_TEST_SUITE_P(Kept, SoundTexts, ::testing::ValuesIn(sound_texts),
                         [](const auto &info) { return std::string(info.param.name); });

#ifdef LCDRIVE_PLATFORM_handheld
// The handheld keeps nothing and says nothing of it: a whole run leaves its
// data folder as it was, and standard error holds what it always held.
TEST(HandheldKept, AWholeRunKeepsNothingAndSaysNothingOfIt) {
    // mkdtemp replaces the X's in place with a unique suffix, so this must be a writable array and
    // not a pointer to a literal.
    char folder[] = "/tmp/lcdrive-kept-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    // The assignment in front of the command sets the variable for that one run only, pointing the
    // program's data folder at the empty directory without changing this process's environment.
    const CommandResult run = run_command(std::string("XDG_DATA_HOME=") + folder + " " +
                                          LCDRIVE_PROGRAM_RUNNER + " " + LCDRIVE_SCRIPTED + " game_over");
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.err.find("lcdrive: "), std::string::npos) << run.err;
    // The -A option lists dot files but leaves out "." and "..", so empty output means that not
    // even a hidden file was created.
    EXPECT_EQ(run_command(std::string("ls -A ") + folder).out, "");
    // The checks above are EXPECTs, which carry on after a failure, so the folder is removed even
    // when one of them fails.
    run_command(std::string("rm -rf ") + folder);
}
#endif
}  // namespace
