// The unlit segments drawn faintly: hidden they change no pixel of any frame,
// shown they change no lit pixel, and under the lit segments they read as the
// background with every unlit segment blended faintly over it in table order.
// G toggles them in the event loop of the desktop and browser editions only.
#include "display/ghosts.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/frame.h"
#include "display/layout.h"
#include "platform/platform.h"
#include "pushed_events.h"
#include "shell/event_loop.h"
#include "test_support.h"

namespace {
Uint16 pixel_at(SDL_Surface *surface, int x, int y) {
    return reinterpret_cast<const Uint16 *>(static_cast<const Uint8 *>(surface->pixels) +
                                            y * surface->pitch)[x];
}

std::vector<Uint16> pixels_of(SDL_Surface *surface) {
    std::vector<Uint16> pixels;
    for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x < screen_width; ++x) pixels.push_back(pixel_at(surface, x, y));
    return pixels;
}

// Each 5-6-5 channel moved ghost_strength_sixteenths of the way from `under`
// to `over`, rounded to the nearest: the faintness, worked out here on its own.
Uint16 faint_565(Uint16 under, Uint16 over) {
    Uint16 mixed = 0;
    for (const Uint16 mask : {Uint16{0xF800}, Uint16{0x07E0}, Uint16{0x001F}}) {
        int shift = 0;
        while (((mask >> shift) & 1) == 0) ++shift;
        const int low = (under & mask) >> shift;
        const int high = (over & mask) >> shift;
        const int strength = ghost_strength_sixteenths;
        const int channel = (low * (16 - strength) + high * strength + 8) / 16;
        mixed = static_cast<Uint16>(mixed | ((channel << shift) & mask));
    }
    return mixed;
}

// Whether segment i draws the screen pixel (x, y) when lit, and with what.
bool segment_draws(int i, int x, int y, Uint16 &colour) {
    const Segment &segment = SegmentTable[i];
    const int px = x - segment.x;
    const int py = y - segment.y;
    if (px < 0 || py < 0 || px >= segment.image->w || py >= segment.image->h) return false;
    colour = pixel_at(segment.image, px, py);
    return colour != segment.image->format->colorkey;
}

struct LitCase {
    const char *name;
    Lit lit;
};

const LitCase lit_cases[] = {
    {"nothing_lit", Lit::nothing},
    {"as_loaded", Lit::as_loaded},
    // Neighbours that overlap, one lit and one not, both ways round.
    {"every_third_lit", Lit::every_third},
    // The car, two spare cars, two oncoming cars, two stripes, a pump, the
    // score 00000, the fuel icon with three bars and the CRASH! banner.
    {"a_game", Lit::a_game},
    {"everything_lit", Lit::everything},
};

void PrintTo(const LitCase &lit_case, std::ostream *out) { *out << lit_case.name; }

class GhostsTest : public ScreenSuite<::testing::TestWithParam<LitCase>> {
   protected:
    void SetUp() override {
        load_scene();
        light(GetParam().lit);
        compose_frame(work_surface, background, SegmentTable);
        frame_without = pixels_of(work_surface);
        make_ghost_layer();
        ASSERT_NE(ghost_layer, nullptr);
    }
    void TearDown() override {
        free_ghost_layer();
        free_scene();
    }
    std::vector<Uint16> compose() {
        compose_frame(work_surface, background, SegmentTable);
        return pixels_of(work_surface);
    }

    std::vector<Uint16> frame_without;  // composed before the ghosts were made
};

TEST_P(GhostsTest, HiddenTheFrameIsByteForByteTheFrameWithoutThem) {
    ASSERT_FALSE(ghosts_shown());  // off at start
    EXPECT_EQ(compose(), frame_without);
    toggle_ghosts();
    toggle_ghosts();
    ASSERT_FALSE(ghosts_shown());
    EXPECT_EQ(compose(), frame_without);
}

TEST_P(GhostsTest, ShownEveryLitPixelIsAsWithoutAndTheRestHasTheUnlitSegmentsFaintlyInTableOrder) {
    const std::vector<int32_t> lit_before = [] {
        std::vector<int32_t> flags;
        for (const Segment &segment : SegmentTable) flags.push_back(segment.lit);
        return flags;
    }();
    toggle_ghosts();
    ASSERT_TRUE(ghosts_shown());
    const std::vector<Uint16> frame_with = compose();
    toggle_ghosts();

    int lit_pixels = 0;
    int ghost_pixels = 0;
    for (int y = 0; y < screen_height; ++y) {
        for (int x = 0; x < screen_width; ++x) {
            const size_t at = static_cast<size_t>(y) * screen_width + x;
            bool lit_here = false;
            Uint16 expected = pixel_at(background, x, y);
            for (int i = 0; i < segment_count; ++i) {
                Uint16 colour = 0;
                if (!segment_draws(i, x, y, colour)) continue;
                if (SegmentTable[i].lit != 0) lit_here = true;
                if (SegmentTable[i].lit == 0) expected = faint_565(expected, colour);
            }
            if (lit_here) {
                ++lit_pixels;
                ASSERT_EQ(frame_with[at], frame_without[at]) << "lit pixel " << x << ", " << y;
            } else {
                ghost_pixels += expected != frame_without[at];
                ASSERT_EQ(frame_with[at], expected) << "unlit pixel " << x << ", " << y;
            }
        }
    }
    // The cases do show something of both.
    if (GetParam().lit != Lit::nothing) {
        EXPECT_GT(lit_pixels, 0);
    }
    if (GetParam().lit != Lit::everything) {
        EXPECT_GT(ghost_pixels, 0);
    }
    for (int i = 0; i < segment_count; ++i) EXPECT_EQ(SegmentTable[i].lit, lit_before[i]) << "segment " << i;
}

INSTANTIATE_TEST_SUITE_P(Frames, GhostsTest, ::testing::ValuesIn(lit_cases),
                         [](const ::testing::TestParamInfo<LitCase> &info) {
                             return std::string(info.param.name);
                         });

class GhostLayerTest : public ScreenTest {
   protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ScreenTest::SetUp());
        load_scene();
    }
    void TearDown() override {
        if (ghosts_shown()) toggle_ghosts();
        free_ghost_layer();
        free_scene();
        ScreenTest::TearDown();
    }
};

TEST_F(GhostLayerTest, IsMadeInTheScreensFormatAndComposingLeavesItAsItWas) {
    make_ghost_layer();
    ASSERT_NE(ghost_layer, nullptr);
    const SDL_PixelFormat &layer = *ghost_layer->format;
    const SDL_PixelFormat &screen = *SDL_GetVideoSurface()->format;
    EXPECT_EQ(ghost_layer->w, screen_width);
    EXPECT_EQ(ghost_layer->h, screen_height);
    EXPECT_EQ(layer.BitsPerPixel, screen.BitsPerPixel);
    EXPECT_EQ(layer.Rmask, screen.Rmask);
    EXPECT_EQ(layer.Gmask, screen.Gmask);
    EXPECT_EQ(layer.Bmask, screen.Bmask);
    EXPECT_EQ(ghost_layer->flags & SDL_SRCCOLORKEY, 0u);  // opaque, as the background

    const std::vector<Uint16> layer_before = pixels_of(ghost_layer);
    toggle_ghosts();
    light_all(SegmentTable, segment_count);
    compose_frame(work_surface, background, SegmentTable);
    EXPECT_EQ(pixels_of(ghost_layer), layer_before);
}

TEST_F(GhostLayerTest, AGhostIsAShadowNotALitSegment) {
    make_ghost_layer();
    ASSERT_NE(ghost_layer, nullptr);
    // The centre lane's nearest oncoming car, black on the grey road: its
    // ghost is darker than the road and much nearer to the road than to black.
    Uint8 road_red, road_green, road_blue, ghost_red, ghost_green, ghost_blue;
    const int x = 139 + 21;
    const int y = 177 + 13;
    Uint16 colour = 0;
    ASSERT_TRUE(segment_draws(19, x, y, colour));
    SDL_GetRGB(pixel_at(background, x, y), background->format, &road_red, &road_green, &road_blue);
    SDL_GetRGB(pixel_at(ghost_layer, x, y), ghost_layer->format, &ghost_red, &ghost_green, &ghost_blue);
    EXPECT_LT(ghost_green, road_green);
    EXPECT_GT(ghost_green, road_green * 3 / 4);
    EXPECT_GT(ghost_red, road_red * 3 / 4);
}

TEST_F(GhostLayerTest, WithoutTheLayerShowingThemDrawsNothing) {
    // The handheld makes no layer: a toggle there would change no frame.
    light_all(SegmentTable, segment_count);
    compose_frame(work_surface, background, SegmentTable);
    const std::vector<Uint16> frame = pixels_of(work_surface);
    toggle_ghosts();
    EXPECT_EQ(frame_underlay(background), background);
    compose_frame(work_surface, background, SegmentTable);
    EXPECT_EQ(pixels_of(work_surface), frame);
}

TEST_F(GhostLayerTest, OnlyTheBackgroundTheyWereMadeOnGetsThem) {
    make_ghost_layer();
    toggle_ghosts();
    EXPECT_EQ(frame_underlay(background), ghost_layer);
    EXPECT_EQ(frame_underlay(work_surface), work_surface);
    toggle_ghosts();
    EXPECT_EQ(frame_underlay(background), background);
}

// Made-up pictures of clear colours where the game's own are nearly all black,
// so that the order of two ghosts shows.
class GhostOrderTest : public ScreenTest {
   protected:
    static constexpr Uint16 key = 0xF81F;
    GhostOrderTest() : ScreenTest(SDL_INIT_VIDEO) {}
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ScreenTest::SetUp());
        work_surface = picture(screen_width, screen_height, 0x0000, false);
        background = picture(screen_width, screen_height, 0x8410, false);  // mid grey
        // Every segment has a picture: one transparent pixel in the corner.
        SDL_Surface *nothing = picture(1, 1, key, true);
        for (Segment &segment : SegmentTable) segment = {nothing, 0, 0, 0};
    }
    void TearDown() override {
        free_ghost_layer();
        for (SDL_Surface *made : pictures) SDL_FreeSurface(made);
        work_surface = background = nullptr;
        for (Segment &segment : SegmentTable) segment = {nullptr, 0, 0, 0};
        ScreenTest::TearDown();
    }
    SDL_Surface *picture(int width, int height, Uint16 colour, bool keyed) {
        SDL_Surface *made = SDL_CreateRGBSurface(0, width, height, 16, 0xF800, 0x07E0, 0x001F, 0);
        SDL_FillRect(made, nullptr, colour);
        if (keyed) SDL_SetColorKey(made, SDL_SRCCOLORKEY, key);
        pictures.push_back(made);
        return made;
    }
    std::vector<SDL_Surface *> pictures;
};

TEST_F(GhostOrderTest, OverlappingGhostsLieInTableOrderAndALitSegmentIsNeverTinted) {
    constexpr Uint16 red = 0xF800, blue = 0x001F, grey = 0x8410;
    SDL_Surface *red_square = picture(20, 20, red, true);
    SDL_Rect keyed_column = {0, 0, 1, 20};
    SDL_FillRect(red_square, &keyed_column, key);
    SegmentTable[40] = {red_square, 0, 100, 100};
    SegmentTable[41] = {picture(20, 20, blue, true), 0, 110, 100};
    SegmentTable[105] = {picture(20, 20, red, true), 0, 300, 220};  // cut off at both edges
    make_ghost_layer();
    ASSERT_NE(ghost_layer, nullptr);
    toggle_ghosts();

    compose_frame(work_surface, background, SegmentTable);
    EXPECT_EQ(pixel_at(work_surface, 105, 105), faint_565(grey, red));
    EXPECT_EQ(pixel_at(work_surface, 115, 105), faint_565(faint_565(grey, red), blue));  // 41 over 40
    EXPECT_EQ(pixel_at(work_surface, 125, 105), faint_565(grey, blue));
    EXPECT_EQ(pixel_at(work_surface, 100, 105), grey);  // 40's keyed column
    EXPECT_EQ(pixel_at(work_surface, 319, 239), faint_565(grey, red));
    EXPECT_EQ(pixel_at(work_surface, 299, 239), grey);

    // Lit, 40 is drawn whole over 41's ghost; lit, 41 over 40's.
    SegmentTable[40].lit = 1;
    compose_frame(work_surface, background, SegmentTable);
    EXPECT_EQ(pixel_at(work_surface, 115, 105), red);
    EXPECT_EQ(pixel_at(work_surface, 125, 105), faint_565(grey, blue));
    SegmentTable[40].lit = 0;
    SegmentTable[41].lit = 1;
    compose_frame(work_surface, background, SegmentTable);
    EXPECT_EQ(pixel_at(work_surface, 105, 105), faint_565(grey, red));
    EXPECT_EQ(pixel_at(work_surface, 110, 105), blue);
    toggle_ghosts();
}

// The event loop acts on G itself: the loop's button step never sees it.
struct Steps {
    std::vector<int> buttons;
    int ticks = 0;
};
bool steps_ended(void *data) { return static_cast<Steps *>(data)->ticks >= 1; }
void steps_tick(void *data) { ++static_cast<Steps *>(data)->ticks; }
void steps_button(void *data, int button) { static_cast<Steps *>(data)->buttons.push_back(button); }

TEST_F(GhostLayerTest, TheEventLoopTogglesThemOnGAndTheGameNeverSeesIt) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
    push_key_down(SDLK_g);
    push_key_down(SDLK_g);
    push_key_down(SDLK_g);
    push_tick();
    push_tick();  // finds the loop over
    Steps steps;
    const LoopSteps loop = {&steps, steps_ended, steps_tick, steps_button, 0, true};
    run_event_loop(start_tick_timer(1000000), loop);
    EXPECT_TRUE(steps.buttons.empty());
    // Three presses: on, off, on where G toggles them; G is no key of the
    // handheld.
    EXPECT_EQ(ghosts_shown(), platform_traits.can_toggle_ghosts);
}
}  // namespace
