// The score as the player reads it off the five seven-segment digits.
#include "display/score_readout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "game/score.h"
#include "test_support.h"

namespace {
struct ScoreCase {
    int32_t score;
    const char *shown;
};

class ShowScoreTest : public ::testing::TestWithParam<ScoreCase> {
   protected:
    void SetUp() override { reset_segments_for_rules(); }
    void TearDown() override { score = 0; }
};

TEST_P(ShowScoreTest, ShowsTheLastFiveDigitsWithLeadingZeros) {
    // Start from all bars lit, so a bar left over from before would show.
    for (DigitSegments &digit : score_digits) show_digit(digit, 8);
    score = GetParam().score;
    show_score();
    EXPECT_EQ(read_score_digits(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Scores, ShowScoreTest,
                         ::testing::Values(ScoreCase{0, "00000"}, ScoreCase{7, "00007"},
                                           ScoreCase{45, "00045"}, ScoreCase{12345, "12345"},
                                           ScoreCase{99999, "99999"}, ScoreCase{100000, "00000"},
                                           ScoreCase{123456, "23456"}, ScoreCase{2147483647, "83647"},
                                           // Never in play: negative remainders blank their digit.
                                           ScoreCase{-123, "00   "}));

class ShowDigitTest : public ::testing::Test {
   protected:
    void SetUp() override { reset_segments_for_rules(); }
};

TEST_F(ShowDigitTest, EachValueLightsItsBars) {
    for (int value = 0; value <= 9; ++value) {
        show_digit(score_digits[2], value);
        EXPECT_EQ(read_score_digits()[2], '0' + value);
    }
}

TEST_F(ShowDigitTest, ValuesOutsideZeroToNineBlankTheDigit) {
    for (int32_t value : {10, 255, -1, INT32_MIN}) {
        show_digit(score_digits[0], 8);
        show_digit(score_digits[0], value);
        EXPECT_EQ(read_score_digits()[0], ' ') << value;
    }
}

TEST_F(ShowDigitTest, RewritingADigitLeavesOnlyTheNewBars) {
    show_digit(score_digits[4], 8);
    show_digit(score_digits[4], 1);
    EXPECT_EQ(read_score_digits()[4], '1');
    // The neighbouring digits are untouched.
    EXPECT_EQ(read_score_digits()[3], ' ');
}
}  // namespace
