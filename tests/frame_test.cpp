// Frame composition on real SDL surfaces, with small pictures made here.
#include "display/frame.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "display/segment_table.h"
#include "test_support.h"

namespace {
// Builds 16-bit surfaces in memory, places small coloured pictures in the global segment table,
// composes a frame and compares single pixels with the expected colour or with the background. The
// fixture owns the work surface, the background and the pictures, and resets the shared globals
// around each test. The light and clear tests at the end need no surface: they run on a local
// array of segments. The key colour marks the pixels of a picture that a blit leaves out.
constexpr Uint16 key_colour = 0xF81F;  // magenta in 5-6-5

// The pitch is in bytes and a pixel takes two, so half the pitch is the step between rows; this
// stays right when rows are padded.
Uint16 pixel_at(SDL_Surface *surface, int x, int y) {
    return static_cast<Uint16 *>(surface->pixels)[y * surface->pitch / 2 + x];
}

// The masks give 5-6-5 without alpha, so colours compare as raw 16-bit values. The caller owns the
// surface.
SDL_Surface *filled_surface(int width, int height, Uint16 colour) {
    SDL_Surface *surface = SDL_CreateRGBSurface(0, width, height, 16, 0xF800, 0x07E0, 0x001F, 0);
    SDL_FillRect(surface, nullptr, colour);
    return surface;
}

class FrameTest : public ScreenTest {
   protected:
    FrameTest() : ScreenTest(SDL_INIT_VIDEO) {}
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ScreenTest::SetUp());
        // One flat colour the background does not share at the pixels checked, so a compose that
        // failed to copy the background would show.
        work_surface = filled_surface(screen_width, screen_height, 0x1234);
        // A background with a different value at every pixel, so any pixel
        // copied from the wrong place shows.
        background = filled_surface(screen_width, screen_height, 0);
        // The remainder keeps each value below 0xF000, so no background pixel equals the key
        // colour 0xF81F.
        for (int y = 0; y < screen_height; ++y)
            for (int x = 0; x < screen_width; ++x)
                static_cast<Uint16 *>(background->pixels)[y * background->pitch / 2 + x] =
                    static_cast<Uint16>((y * screen_width + x) % 0xF000);
        for (Segment &segment : SegmentTable) segment = {nullptr, 0, 0, 0};
    }
    // The table holds bare pointers to the pictures, so it is emptied once they are freed;
    // otherwise a later compose could draw from freed memory.
    void TearDown() override {
        for (SDL_Surface *picture : pictures) SDL_FreeSurface(picture);
        SDL_FreeSurface(work_surface);
        SDL_FreeSurface(background);
        work_surface = background = nullptr;
        for (Segment &segment : SegmentTable) segment = {nullptr, 0, 0, 0};
        ScreenTest::TearDown();
    }
    // A keyed picture of one colour with a transparent left column.
    SDL_Surface *keyed_picture(int width, int height, Uint16 colour) {
        SDL_Surface *picture = filled_surface(width, height, colour);
        SDL_Rect left_column = {0, 0, 1, static_cast<Uint16>(height)};
        SDL_FillRect(picture, &left_column, key_colour);
        SDL_SetColorKey(picture, SDL_SRCCOLORKEY, key_colour);
        // Kept so that TearDown frees it; a test must not free it itself.
        pictures.push_back(picture);
        return picture;
    }
    void compose() { compose_frame(work_surface, background, SegmentTable); }

    std::vector<SDL_Surface *> pictures;
};

TEST_F(FrameTest, NothingLitIsExactlyTheBackground) {
    // Has a picture but a lit value of 0, so only that value keeps it off the frame.
    SegmentTable[3] = {keyed_picture(10, 10, 0x0001), 0, 5, 5};
    compose();
    for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x < screen_width; ++x)
            ASSERT_EQ(pixel_at(work_surface, x, y), pixel_at(background, x, y));
}

// Segment 10 covers columns 100 to 119 and segment 11 columns 110 to 129, so they overlap in 110
// to 119.
TEST_F(FrameTest, HigherIndexIsDrawnOnTopAndKeyShowsWhatLiesBeneath) {
    SegmentTable[10] = {keyed_picture(20, 20, 0x0AAA), 1, 100, 100};
    SegmentTable[11] = {keyed_picture(20, 20, 0x0BBB), 1, 110, 100};
    compose();
    EXPECT_EQ(pixel_at(work_surface, 105, 105), 0x0AAA);
    EXPECT_EQ(pixel_at(work_surface, 115, 105), 0x0BBB);  // 11 over 10
    EXPECT_EQ(pixel_at(work_surface, 110, 105), 0x0AAA);  // 11's keyed column lets 10 through
    EXPECT_EQ(pixel_at(work_surface, 100, 105), pixel_at(background, 100, 105));  // 10's keyed column
    EXPECT_EQ(pixel_at(work_surface, 125, 125), pixel_at(background, 125, 125));
}

// 7 and -1 would both be missed by a check for exactly 1 and -1 by a check for above zero.
TEST_F(FrameTest, AnyNonZeroLitValueDraws) {
    SegmentTable[0] = {keyed_picture(4, 4, 0x0CCC), 7, 0, 0};
    SegmentTable[1] = {keyed_picture(4, 4, 0x0DDD), -1, 10, 0};
    compose();
    EXPECT_EQ(pixel_at(work_surface, 2, 2), 0x0CCC);
    EXPECT_EQ(pixel_at(work_surface, 12, 2), 0x0DDD);
}

TEST_F(FrameTest, PictureReachingPastTheRightEdgeIsClipped) {
    // Placed like the nearest pump: only its first 43 columns are on screen.
    SegmentTable[90] = {keyed_picture(48, 48, 0x0EEE), 1, 277, 126};
    compose();
    // 277 + 48 = 325, five columns past the edge at 320. Without clipping, those of row 130 would
    // run on into the start of row 131.
    EXPECT_EQ(pixel_at(work_surface, 319, 130), 0x0EEE);
    EXPECT_EQ(pixel_at(work_surface, 278, 173), 0x0EEE);
    // The rows below the picture and the start of the next row are untouched.
    EXPECT_EQ(pixel_at(work_surface, 0, 131), pixel_at(background, 0, 131));
    EXPECT_EQ(pixel_at(work_surface, 319, 174), pixel_at(background, 319, 174));
}

TEST_F(FrameTest, PresentCopiesTheWholeWorkSurfaceToTheScreen) {
    // Three rows from 237 reach row 239, so the copy is also checked at the bottom of the screen.
    SegmentTable[50] = {keyed_picture(8, 3, 0x0123), 1, 300, 237};
    compose();
    present_frame(screen);
    for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x < screen_width; ++x)
            ASSERT_EQ(pixel_at(screen, x, y), pixel_at(work_surface, x, y));
}

struct CountCase {
    int count;
    int expected_lit;  // how many of the 106 end up lit
};

class LightAllTest : public ::testing::TestWithParam<CountCase> {};

TEST_P(LightAllTest, LightsAndClearsExactlyTheFirstCountAndNothingBeyond) {
    // Two guard records after the run show any write past its end.
    Segment run[segment_count + 2] = {};
    // 5 is neither the 1 that lighting writes nor the 0 that clearing writes, so a stray write by
    // either call shows.
    run[segment_count].lit = 5;
    run[segment_count + 1].lit = 5;
    light_all(run, GetParam().count);
    int lit = 0;
    for (int i = 0; i < segment_count; ++i) lit += run[i].lit == 1;
    EXPECT_EQ(lit, GetParam().expected_lit);
    for (int i = 0; i < segment_count; ++i) run[i].lit = 1;
    clear_all(run, GetParam().count);
    // With a count of 1 the first segment goes to 0 and the last stays 1; with 106 both go to 0;
    // with zero or less both stay 1.
    EXPECT_EQ(run[0].lit, GetParam().expected_lit > 0 ? 0 : 1);
    EXPECT_EQ(run[segment_count - 1].lit, GetParam().expected_lit == segment_count ? 0 : 1);
    EXPECT_EQ(run[segment_count].lit, 5);
    EXPECT_EQ(run[segment_count + 1].lit, 5);
}

// Negative counts must act like zero; a loop that ran until its index equalled the count, or took
// it as unsigned, would run past the array.
INSTANTIATE_TEST_SUITE_P(Counts, LightAllTest,
                         ::testing::Values(CountCase{0, 0}, CountCase{-1, 0}, CountCase{-106, 0},
                                           CountCase{1, 1}, CountCase{106, 106}));
}  // namespace
