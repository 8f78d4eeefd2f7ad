// The paused sign and the keys card over a real frame: where they stand, that
// they are drawn in the banner type, and that taking them away shows the
// frame beneath pixel for pixel.
#include "shell/screen_overlays.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "display/frame.h"
#include "display/layout.h"
#include "display/pixel_font.h"
#include "platform/platform.h"
#include "test_support.h"

namespace {
std::vector<Uint16> pixels_of(SDL_Surface *surface) {
    std::vector<Uint16> pixels;
    for (int y = 0; y < screen_height; ++y) {
        const auto *row = reinterpret_cast<const Uint16 *>(static_cast<const Uint8 *>(surface->pixels) +
                                                           y * surface->pitch);
        pixels.insert(pixels.end(), row, row + screen_width);
    }
    return pixels;
}

bool inside(const OverlayBox &box, int x, int y) {
    return x >= box.x && x < box.x + box.width && y >= box.y && y < box.y + box.height;
}

bool overlaps(const OverlayBox &a, const OverlayBox &b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

struct Differences {
    int inside_box;
    int outside_box;
};
Differences differences(const std::vector<Uint16> &shown, const std::vector<Uint16> &frame,
                        const OverlayBox &box) {
    Differences found = {0, 0};
    for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x < screen_width; ++x)
            if (shown[y * screen_width + x] != frame[y * screen_width + x])
                ++(inside(box, x, y) ? found.inside_box : found.outside_box);
    return found;
}

class ScreenOverlaysTest : public ScreenTest {
   protected:
    ScreenOverlaysTest() : ScreenTest(SDL_INIT_VIDEO) {}
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ScreenTest::SetUp());
        load_scene();
        // A frame with every segment lit: anything the overlays hide shows.
        light_all(SegmentTable, segment_count);
        compose_frame(work_surface, background, SegmentTable);
        present_frame(screen);
        frame = pixels_of(screen);
    }
    void TearDown() override {
        clear_screen_overlays();
        clear_all(SegmentTable, segment_count);
        free_scene();
        ScreenTest::TearDown();
    }
    std::vector<Uint16> frame;
};

// In the sky, clear of every segment's picture: on no frame does it hide a
// lit segment, and never the road.
TEST_F(ScreenOverlaysTest, ThePausedSignCoversNoSegmentAndStaysInTheSky) {
    const OverlayBox sign = paused_sign_box();
    for (int i = 0; i < segment_count; ++i) {
        const SegmentLayout &place = segment_layout[i];
        const OverlayBox picture = {place.x, place.y, ImageSet[place.picture]->w, ImageSet[place.picture]->h};
        EXPECT_FALSE(overlaps(sign, picture)) << "segment " << i;
    }
    // The horizon: the road's first row of cars.
    EXPECT_LE(sign.y + sign.height, segment_layout[0].y);
}

TEST_F(ScreenOverlaysTest, ThePausedSignIsDrawnOverTheFrameAndGoesWithoutATrace) {
    show_paused_sign(true);
    EXPECT_TRUE(screen_overlays().paused_sign);
    const Differences shown = differences(pixels_of(screen), frame, paused_sign_box());
    EXPECT_EQ(shown.outside_box, 0);
    EXPECT_GT(shown.inside_box, paused_sign_box().width * paused_sign_box().height / 2);
    show_paused_sign(false);
    EXPECT_FALSE(screen_overlays().paused_sign);
    EXPECT_EQ(pixels_of(screen), frame);
}

TEST_F(ScreenOverlaysTest, TheKeysCardFitsTheScreenInTheBannerTypeAndGoesWithoutATrace) {
    const KeysCard card = platform_keys_card();
    if (card.line_count == 0) GTEST_SKIP() << "this build shows no keys card";
    for (int i = 0; i < card.line_count; ++i)
        for (const char *text : {card.lines[i].keys, card.lines[i].action})
            for (const char *at = text; *at != '\0'; ++at)
                EXPECT_TRUE(*at == ' ' || find_glyph(banner_font, *at) != nullptr)
                    << "no glyph for '" << *at << "' in \"" << text << "\"";
    const OverlayBox box = keys_card_box();
    EXPECT_GE(box.x, 0);
    EXPECT_GE(box.y, 0);
    EXPECT_LE(box.x + box.width, screen_width);
    EXPECT_LE(box.y + box.height, screen_height);

    show_paused_sign(true);
    show_keys_card(true);
    EXPECT_TRUE(screen_overlays().keys_card);
    const Differences shown = differences(pixels_of(screen), frame, box);
    EXPECT_GT(shown.inside_box, box.width * box.height / 2);
    // The card away, the sign stays as it was drawn alone.
    show_keys_card(false);
    const Differences sign_only = differences(pixels_of(screen), frame, paused_sign_box());
    EXPECT_EQ(sign_only.outside_box, 0);
    EXPECT_GT(sign_only.inside_box, 0);
    clear_screen_overlays();
    EXPECT_EQ(pixels_of(screen), frame);
    EXPECT_FALSE(screen_overlays().paused_sign || screen_overlays().keys_card);
}
// Full screen hides the window's title: the card names the best kept too,
// on a line of its own, and only when there is one.
TEST_F(ScreenOverlaysTest, TheKeysCardNamesTheBestScoreKeptWhenThereIsOne) {
    if (platform_keys_card().line_count == 0) GTEST_SKIP() << "this build shows no keys card";
    show_best_on_keys_card(0);
    const OverlayBox without = keys_card_box();
    show_keys_card(true);
    const std::vector<Uint16> card_without = pixels_of(screen);
    show_keys_card(false);
    show_best_on_keys_card(1230);
    const OverlayBox with = keys_card_box();
    EXPECT_EQ(with.height, without.height + banner_font.height + 3) << "one more line of lettering";
    EXPECT_EQ(with.width, without.width);
    show_keys_card(true);
    const std::vector<Uint16> card_with = pixels_of(screen);
    show_keys_card(false);
    show_best_on_keys_card(0);
    EXPECT_LE(with.y + with.height, screen_height);
    // The line between the keys and the footing is lettered: its row band
    // holds ink where the card without it is plain ground or the footing.
    EXPECT_NE(card_with, card_without);
    EXPECT_EQ(pixels_of(screen), frame);
}
// Each line's keys stand clear of what they do: the widest blank between
// its letters is wider than a word space, two of them at least, so that
// "LEFT, A / RIGHT, D" never reads as one phrase with STEER.
TEST_F(ScreenOverlaysTest, TheKeysStandTwoWordSpacesClearOfWhatTheyDo) {
    const KeysCard card = platform_keys_card();
    if (card.line_count == 0) GTEST_SKIP() << "this build shows no keys card";
    show_keys_card(true);
    const std::vector<Uint16> shown = pixels_of(screen);
    show_keys_card(false);
    const OverlayBox box = keys_card_box();
    // The card's frame line is in the lettering's ink.
    const Uint16 ink = shown[box.y * screen_width + box.x];
    const auto inked = [&](int x, int y) { return shown[y * screen_width + x] == ink; };
    // The rows of lettering, inside the frame, in runs: the heading, the
    // card's lines, the footing.
    std::vector<std::pair<int, int>> bands;
    for (int y = box.y + 1; y < box.y + box.height - 1; ++y) {
        bool any = false;
        for (int x = box.x + 1; x < box.x + box.width - 1; ++x) any = any || inked(x, y);
        if (any && (bands.empty() || bands.back().second != y - 1))
            bands.emplace_back(y, y);
        else if (any)
            bands.back().second = y;
    }
    ASSERT_EQ(bands.size(), static_cast<size_t>(card.line_count + 2));
    const int word_space = banner_font.space_width + 2 * banner_font.letter_gap;
    for (int line = 0; line < card.line_count; ++line) {
        const auto [top, bottom] = bands[static_cast<size_t>(line + 1)];
        int widest_blank = 0;
        int blank = 0;
        bool lettered = false;
        for (int x = box.x + 1; x < box.x + box.width - 1; ++x) {
            bool any = false;
            for (int y = top; y <= bottom; ++y) any = any || inked(x, y);
            if (any) {
                if (lettered && blank > widest_blank) widest_blank = blank;
                lettered = true;
                blank = 0;
            } else {
                ++blank;
            }
        }
        EXPECT_GE(widest_blank, 2 * word_space) << card.lines[line].keys << " " << card.lines[line].action;
    }
}
}  // namespace
