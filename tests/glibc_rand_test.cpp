// The GNU C library's random sequence, as the browser build draws it: the
// same numbers as the C library's rand for the same seed, and as the figures
// written down here, which the browser's build is held to as well.
#include "platform/glibc_rand.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {
struct SeedCase {
    const char *name;
    unsigned seed;
    int first[5];  // the first five numbers, as the GNU C library draws them
};

const SeedCase seed_cases[] = {
    {"zero_as_one", 0u, {1804289383, 846930886, 1681692777, 1714636915, 1957747793}},
    {"one", 1u, {1804289383, 846930886, 1681692777, 1714636915, 1957747793}},
    {"two", 2u, {1505335290, 1738766719, 190686788, 260874575, 747983061}},
    {"forty_two", 42u, {71876166, 708592740, 1483128881, 907283241, 442951012}},
    {"a_clock_second", 1766703600u, {1205548880, 1164063262, 1812992975, 829299483, 175138538}},
    {"largest_signed", 2147483647u, {1065668062, 2142264300, 1066566375, 1064012770, 2141034222}},
    {"just_above_signed", 2147483648u, {1336741213, 1210407648, 1447044896, 337392383, 82502902}},
    {"largest", 4294967295u, {254925627, 1205188300, 366127624, 1401405153, 76053476}},
};

class GlibcRandTest : public ::testing::TestWithParam<SeedCase> {};

TEST_P(GlibcRandTest, DrawsTheFiguresWrittenDown) {
    glibc_rand_seed(GetParam().seed);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(glibc_rand_next(), GetParam().first[i]) << "number " << i + 1;
}

// Where the C library is the GNU one (the desktop, the handheld, ARM), a
// long run of it: the two sequences never part.
TEST_P(GlibcRandTest, DrawsTheCLibrarysOwnSequence) {
#ifndef __GLIBC__
    GTEST_SKIP() << "this C library is not the GNU one";
#endif
    std::srand(GetParam().seed);
    glibc_rand_seed(GetParam().seed);
    for (int i = 0; i < 100000; ++i) {
        const int expected = std::rand();
        ASSERT_EQ(glibc_rand_next(), expected) << "number " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, GlibcRandTest, ::testing::ValuesIn(seed_cases),
                         [](const ::testing::TestParamInfo<SeedCase> &info) {
                             return std::string(info.param.name);
                         });
}  // namespace
