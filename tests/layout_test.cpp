// The loaded scene: every segment's picture and place, the colour keys, the
// golden all-lit frame, and the release of every surface.
#include "display/layout.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "assets/image_set_xpm.h"
#include "display/frame.h"
#include "display/segment_groups.h"
#include "test_support.h"

namespace {
// Loads the real scene through SDL and holds it against a table written out by hand. The fixture
// loads the scene before a test and frees it afterwards; in between, a test changes lit flags in
// SegmentTable, has compose() draw into work_surface, and compares the result with a frame
// computed separately from the same pictures and the hand-written places. The tests share the
// program's own globals (SegmentTable, ImageSet, background, work_surface), so the lit flags must
// be set before composing and before building the expected frame. Other tests cover surface
// formats, reference counts, the segment groups' table indexes and the exit on an unreadable
// picture.
constexpr Uint16 magenta_565 = 0xF81F;

// `segment` indexes SegmentTable and `picture` indexes both ImageSet and picture_catalogue. x and
// y are the screen position of the picture's top-left pixel.
struct ExpectedSegment {
    int segment;
    ImageSetIndex picture;
    int x;
    int y;
};

// Every segment's picture and place, as the screen is drawn; the pictures'
// sizes are those of picture_catalogue.
const ExpectedSegment expected_layout[segment_count] = {
    {0, car_row0_picture, 146, 81},
    {1, car_row0_picture, 156, 81},
    {2, car_row0_picture, 166, 81},
    {3, car_row1_picture, 141, 87},
    {4, car_row1_picture, 155, 87},
    {5, car_row1_picture, 169, 87},
    {6, car_row2_picture, 137, 97},
    {7, car_row2_picture, 154, 97},
    {8, car_row2_picture, 171, 97},
    {9, car_row3_picture, 130, 111},
    {10, car_row3_picture, 152, 111},
    {11, car_row3_picture, 174, 111},
    {12, car_row4_picture, 117, 129},
    {13, car_row4_picture, 148, 129},
    {14, car_row4_picture, 179, 129},
    {15, car_row5_picture, 105, 151},
    {16, car_row5_picture, 144, 151},
    {17, car_row5_picture, 183, 151},
    {18, car_row6_picture, 89, 177},
    {19, car_row6_picture, 139, 177},
    {20, car_row6_picture, 189, 177},
    {21, car_player_picture, 3, 208},
    {22, car_player_picture, 69, 208},
    {23, car_player_picture, 135, 208},
    {24, car_player_picture, 201, 208},
    {25, car_player_picture, 267, 208},
    {26, car_row5_picture, 1, 3},
    {27, car_row5_picture, 35, 3},
    {28, car_row5_picture, 69, 3},
    {29, digit_bar_level_picture, 121, 2},
    {30, digit_bar_level_picture, 121, 11},
    {31, digit_bar_level_picture, 121, 20},
    {32, digit_bar_upright_picture, 119, 4},
    {33, digit_bar_upright_picture, 119, 13},
    {34, digit_bar_upright_picture, 128, 4},
    {35, digit_bar_upright_picture, 128, 13},
    {36, digit_bar_level_picture, 139, 2},
    {37, digit_bar_level_picture, 139, 11},
    {38, digit_bar_level_picture, 139, 20},
    {39, digit_bar_upright_picture, 137, 4},
    {40, digit_bar_upright_picture, 137, 13},
    {41, digit_bar_upright_picture, 146, 4},
    {42, digit_bar_upright_picture, 146, 13},
    {43, digit_bar_level_picture, 157, 2},
    {44, digit_bar_level_picture, 157, 11},
    {45, digit_bar_level_picture, 157, 20},
    {46, digit_bar_upright_picture, 155, 4},
    {47, digit_bar_upright_picture, 155, 13},
    {48, digit_bar_upright_picture, 164, 4},
    {49, digit_bar_upright_picture, 164, 13},
    {50, digit_bar_level_picture, 175, 2},
    {51, digit_bar_level_picture, 175, 11},
    {52, digit_bar_level_picture, 175, 20},
    {53, digit_bar_upright_picture, 173, 4},
    {54, digit_bar_upright_picture, 173, 13},
    {55, digit_bar_upright_picture, 182, 4},
    {56, digit_bar_upright_picture, 182, 13},
    {57, digit_bar_level_picture, 193, 2},
    {58, digit_bar_level_picture, 193, 11},
    {59, digit_bar_level_picture, 193, 20},
    {60, digit_bar_upright_picture, 191, 4},
    {61, digit_bar_upright_picture, 191, 13},
    {62, digit_bar_upright_picture, 200, 4},
    {63, digit_bar_upright_picture, 200, 13},
    {64, bonus_sign_picture, 278, 0},
    {65, banner_push_start_picture, 96, 25},
    {66, banner_game_over_picture, 96, 64},
    {67, banner_crash_picture, 96, 51},
    {68, banner_out_of_fuel_picture, 96, 38},
    {69, credit_banner_picture, 240, 70},
    {70, left_edge0_picture, 141, 84},
    {71, left_edge1_picture, 132, 87},
    {72, left_edge2_picture, 119, 96},
    {73, left_edge3_picture, 104, 107},
    {74, left_edge4_picture, 82, 119},
    {75, left_edge5_picture, 49, 139},
    {76, left_edge6_picture, 8, 167},
    {77, right_edge0_picture, 177, 84},
    {78, right_edge1_picture, 180, 87},
    {79, right_edge2_picture, 188, 96},
    {80, right_edge3_picture, 200, 107},
    {81, right_edge4_picture, 214, 119},
    {82, right_edge5_picture, 235, 139},
    {83, right_edge6_picture, 265, 167},
    {84, pump0_picture, 179, 80},
    {85, pump1_picture, 181, 77},
    {86, pump2_picture, 190, 80},
    {87, pump3_picture, 202, 83},
    {88, pump4_picture, 220, 90},
    {89, pump5_picture, 244, 103},
    {90, pump6_picture, 277, 126},
    {91, pump2_picture, 220, 4},
    {92, fuel_bar_picture, 240, 5},
    {93, fuel_bar_picture, 245, 5},
    {94, fuel_bar_picture, 250, 5},
    {95, fuel_bar_picture, 255, 5},
    {96, fuel_bar_picture, 260, 5},
    {97, cash0_picture, 135, 82},
    {98, cash1_picture, 127, 85},
    {99, cash2_picture, 112, 90},
    {100, cash3_picture, 95, 95},
    {101, cash4_picture, 70, 104},
    {102, cash5_picture, 39, 118},
    {103, cash6_picture, 0, 139},
    {104, banner_cash_picture, 0, 40},
    {105, banner_refueling_picture, 200, 40},
};

// Works only for surfaces of 16 bits per pixel. The pitch is in bytes and may include row padding,
// so half of it, not the width, is the step from row to row: with a pitch of 640, the pixel at x
// 3, y 2 is element 2 * 640 / 2 + 3 = 643. There is no range check, so callers must keep x and y
// inside the surface.
Uint16 pixel_at(SDL_Surface *surface, int x, int y) {
    return static_cast<Uint16 *>(surface->pixels)[y * surface->pitch / 2 + x];
}

class SceneTest : public ScreenSuite<> {
   protected:
    void SetUp() override { load_scene(); }
    void TearDown() override {
        // A test that has freed the scene itself sets work_surface to null, which keeps the scene
        // from being freed a second time here.
        if (work_surface != nullptr) free_scene();
        work_surface = background = nullptr;
    }
    // work_surface keeps the last frame composed, so this must run again after any change to a lit
    // flag.
    void compose() { compose_frame(work_surface, background, SegmentTable); }

    // The frame built here pixel by pixel from the pictures and the expected
    // layout: the background, then every lit segment's non-key pixels in
    // index order, cut at the screen's edges.
    static std::vector<Uint16> frame_built_by_hand() {
        // Rows are packed without padding here, so the index is y * screen_width + x, unlike a
        // surface's rows in pixel_at.
        std::vector<Uint16> frame(screen_width * screen_height);
        for (int y = 0; y < screen_height; ++y)
            for (int x = 0; x < screen_width; ++x) frame[y * screen_width + x] = pixel_at(background, x, y);
        for (const ExpectedSegment &expected : expected_layout) {
            // Only the lit flag comes from the program's table; picture and place come from
            // expected_layout. A segment the program has misplaced therefore shows up as differing
            // pixels instead of being misplaced in both frames.
            if (!SegmentTable[expected.segment].lit) continue;
            SDL_Surface *picture = ImageSet[expected.picture];
            for (int py = 0; py < picture->h; ++py)
                for (int px = 0; px < picture->w; ++px) {
                    const Uint16 value = pixel_at(picture, px, py);
                    const int x = expected.x + px, y = expected.y + py;
                    // No place in the table is negative, so only the right and bottom edges need
                    // the cut. Without it, a pixel at x == screen_width would land in column 0 of
                    // the next row, and one below the last row would be written past the end of
                    // the vector.
                    if (value == magenta_565 || x >= screen_width || y >= screen_height) continue;
                    frame[y * screen_width + x] = value;
                }
        }
        return frame;
    }

    static void expect_frame(const std::vector<Uint16> &expected) {
        // Counts every differing pixel but reports only the first five. The && leaves the counter
        // alone for equal pixels and still raises it once five are reported: seven differences
        // give five pixel messages and a final count of 7.
        int differing = 0;
        for (int y = 0; y < screen_height; ++y)
            for (int x = 0; x < screen_width; ++x)
                if (pixel_at(work_surface, x, y) != expected[y * screen_width + x] && differing++ < 5)
                    ADD_FAILURE() << "pixel " << x << "," << y;
        EXPECT_EQ(differing, 0);
    }
};

TEST_F(SceneTest, EverySegmentHasItsPictureAndPlace) {
    for (const ExpectedSegment &expected : expected_layout) {
        const Segment &segment = SegmentTable[expected.segment];
        SCOPED_TRACE(expected.segment);
        // Compares pointers, not contents: segments with the same picture must share one surface,
        // as 0, 1 and 2 share car_row0_picture. The release test below relies on this sharing.
        EXPECT_EQ(segment.image, ImageSet[expected.picture]);
        EXPECT_EQ(segment.image->w, picture_catalogue[expected.picture].width);
        EXPECT_EQ(segment.image->h, picture_catalogue[expected.picture].height);
        EXPECT_EQ(segment.x, expected.x);
        EXPECT_EQ(segment.y, expected.y);
    }
}

TEST_F(SceneTest, RuledPositionsComeFromTheRealPictureSizes) {
    // Picture numbers must mean the same in the catalogue and in ImageSet, so a swapped pair of
    // entries fails here unless their sizes are equal.
    for (int i = 0; i < picture_count; ++i) {
        EXPECT_EQ(picture_catalogue[i].width, ImageSet[i]->w) << i;
        EXPECT_EQ(picture_catalogue[i].height, ImageSet[i]->h) << i;
    }
}

TEST_F(SceneTest, EveryPictureIsInTheScreenFormatAndKeyedOnMagenta) {
    for (SDL_Surface *picture : ImageSet) {
        EXPECT_EQ(picture->format->BitsPerPixel, screen->format->BitsPerPixel);
        EXPECT_EQ(picture->format->Rmask, screen->format->Rmask);
        // Masking yields the flag's own bit, not 1, so the result is compared with the flag
        // itself.
        EXPECT_EQ(picture->flags & SDL_SRCCOLORKEY, static_cast<Uint32>(SDL_SRCCOLORKEY));
        EXPECT_EQ(picture->format->colorkey, magenta_565);
    }
    // A blit skips the key colour of a keyed source. With a key on either of these surfaces,
    // magenta pixels would be left out of a whole-screen copy and the target's old pixels would
    // stay.
    EXPECT_EQ(background->flags & SDL_SRCCOLORKEY, 0u);
    EXPECT_EQ(work_surface->flags & SDL_SRCCOLORKEY, 0u);
}

TEST_F(SceneTest, OnlyTheSpareCarsAreLitAfterLoading) {
    for (int i = 0; i < segment_count; ++i) EXPECT_EQ(SegmentTable[i].lit, (i >= 26 && i <= 28) ? 1 : 0) << i;
    compose();
    expect_frame(frame_built_by_hand());
}

TEST_F(SceneTest, NothingLitIsTheBackgroundAndAllLitIsTheGoldenFrame) {
    // Neither frame is a stored image: frame_built_by_hand reads the lit flags as they stand, so
    // it is called again after each change. With everything lit, drawing order decides each pixel
    // where segments overlap.
    clear_all(SegmentTable, segment_count);
    compose();
    expect_frame(frame_built_by_hand());
    light_all(SegmentTable, segment_count);
    compose();
    expect_frame(frame_built_by_hand());
}

TEST_F(SceneTest, CreditBannerGroundIsKeyedOutOnItsSixteenBitValue) {
    // #F803FD comes out as the same 16-bit value as magenta, so only the dark
    // lettering is drawn.
    SDL_Surface *banner = credit_banner->image;
    int ground = 0, lettering = 0;
    // With the banner alone lit, no other segment can cover its pixels, so each one must equal
    // either the background or the banner.
    clear_all(SegmentTable, segment_count);
    credit_banner->lit = 1;
    compose();
    for (int py = 0; py < banner->h; ++py)
        for (int px = 0; px < banner->w; ++px) {
            const int x = credit_banner->x + px, y = credit_banner->y + py;
            // In 5-6-5 bits, red 0xF8 >> 3 = 31, green 0x03 >> 2 = 0 and blue 0xFD >> 3 = 31,
            // which packs to 0xF81F.
            if (pixel_at(banner, px, py) == magenta_565) {
                ++ground;
                EXPECT_EQ(pixel_at(work_surface, x, y), pixel_at(background, x, y));
            } else {
                ++lettering;
                EXPECT_EQ(pixel_at(work_surface, x, y), pixel_at(banner, px, py));
            }
        }
    // Each pixel is counted once, so the two numbers add up to the picture's area, 955 + 245 =
    // 1200. Without them, a banner turned entirely into key colour would pass the checks in the
    // loop.
    EXPECT_EQ(ground, 955);
    EXPECT_EQ(lettering, 245);
}

TEST_F(SceneTest, BlackAndNearBlackAreDrawn) {
    // The PUSH START lettering colour and the cash sign's near-black pixels.
    for (Segment *segment : {banner_push_start, banner_game_over, cash_track[6]}) {
        SDL_Surface *picture = segment->image;
        int drawn = 0;
        for (int py = 0; py < picture->h; ++py)
            for (int px = 0; px < picture->w; ++px) {
                const Uint16 value = pixel_at(picture, px, py);
                if (value == magenta_565) continue;
                // The mask keeps the five red bits, and 0x1000 is level 2 of 31. Magenta has red
                // at 31, so key pixels have to be skipped first.
                EXPECT_LE(value & 0xF800, 0x1000) << "dark red channel";
                ++drawn;
            }
        // A picture made up only of key pixels would pass the loop without a single check.
        EXPECT_GT(drawn, 0);
    }
}

TEST_F(SceneTest, SharedPicturesAreReleasedOnceAndEverySurfaceIsReleased) {
    // An extra reference on every surface: free_scene must drop each by
    // exactly one, whatever number of segments share it.
    std::vector<SDL_Surface *> surfaces(ImageSet, ImageSet + picture_count);
    surfaces.push_back(background);
    surfaces.push_back(work_surface);
    // SDL_FreeSurface lowers the count and releases the memory only at zero, so the extra
    // reference keeps each surface readable after free_scene: 1 becomes 2, then 1 again. Freeing
    // once per segment would take the player's car picture, shared by segments 21 to 25, below
    // that.
    for (SDL_Surface *surface : surfaces) ++surface->refcount;
    free_scene();
    work_surface = background = nullptr;
    // The 47 pictures, the background and the work surface.
    EXPECT_EQ(surfaces.size(), 49u);
    for (SDL_Surface *surface : surfaces) {
        EXPECT_EQ(surface->refcount, 1);
        // Drops the test's own reference, the last one, so the surface is really released.
        SDL_FreeSurface(surface);
    }
    for (SDL_Surface *picture : ImageSet) EXPECT_EQ(picture, nullptr);
}

// Where every place of every group stands in the table, written out as the
// screen is numbered: the game reaches segments only through these.
TEST(SegmentGroups, EveryPlaceStandsAtItsTableIndex) {
    // There is no fixture and no loaded scene here; the groups are only pointers into
    // SegmentTable, and only their addresses are compared.
    link_segment_groups();
    auto index_of = [](const Segment *segment) { return static_cast<int>(segment - SegmentTable); };
    // The grid is indexed lane first, but the table runs row by row, three lanes to a row: lane 2
    // of row 6 is 3 * 6 + 2 = 20, just before the first player slot at 21.
    for (int lane = 0; lane < lane_count; ++lane)
        for (int row = 0; row < row_count; ++row)
            EXPECT_EQ(index_of(traffic_grid[lane][row]), 3 * row + lane);
    for (int slot = 0; slot < player_slot_count; ++slot) EXPECT_EQ(index_of(player_slots[slot]), 21 + slot);
    EXPECT_EQ(index_of(spare_cars), 26);
    // Seven bars to a digit, the three level ones before the four upright ones: digit 3, place 2
    // is 29 + 21 + 2 = 52, that digit's lowest level bar.
    for (int digit = 0; digit < score_digit_count; ++digit)
        for (int place = 0; place < digit_bar_count; ++place)
            EXPECT_EQ(index_of(score_digits[digit].bars[place]), 29 + 7 * digit + place);
    const struct {
        const Segment *segment;
        int index;
    } singles[] = {
        {bonus_sign, 64},   {banner_push_start, 65},  {banner_game_over, 66},
        {banner_crash, 67}, {banner_out_of_fuel, 68}, {credit_banner, 69},
        {fuel_icon, 91},    {banner_cash, 104},       {banner_refueling, 105},
    };
    for (const auto &single : singles) EXPECT_EQ(index_of(single.segment), single.index);
    // The cash signs start at 97, not 91, because the fuel icon (91) and the five fuel bars (92 to
    // 96) stand between them and the pumps.
    for (int step = 0; step < row_count; ++step) {
        EXPECT_EQ(index_of(left_edge[step]), 70 + step);
        EXPECT_EQ(index_of(right_edge[step]), 77 + step);
        EXPECT_EQ(index_of(pump_track[step]), 84 + step);
        EXPECT_EQ(index_of(cash_track[step]), 97 + step);
    }
    for (int bar = 0; bar < fuel_bar_count; ++bar) EXPECT_EQ(index_of(fuel_bars[bar]), 92 + bar);
}

using SceneLoadingDeathTest = SceneTest;

// GoogleTest runs suites whose names end in DeathTest before the others, which is why the fixture
// has a second name.
TEST_F(SceneLoadingDeathTest, AnUnreadablePictureStopsStartUpWithAnError) {
    const char *const broken[] = {"not a picture"};
    const char *const *images[picture_count];
    for (int i = 0; i < picture_count; ++i) images[i] = image_xpm[i];
    // Every other entry is a real picture, so the message must name number 20 and not merely
    // report some failure.
    images[20] = broken;
    // SetUp has already loaded a scene, so it is freed before the loads below start afresh.
    free_scene();
    // The statement runs in a child process, so its exit does not end the test and nothing it
    // loads reaches this process.
    EXPECT_EXIT(load_scene_from(background_xpm, images), ::testing::ExitedWithCode(1),
                "^ERROR: Could not make segment picture 20: ");
    EXPECT_EXIT(load_scene_from(broken, image_xpm.data()), ::testing::ExitedWithCode(1),
                "^ERROR: Could not make the background picture: ");
    // Gives TearDown a complete scene to free again.
    load_scene();
}
}  // namespace
