// Digests of whole composed frames, fixed here, so that every machine the game
// is built for (the build machine, 32-bit ARM under qemu) must put exactly the
// same pixels on the screen.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>

#include "display/frame.h"
#include "display/ghosts.h"
#include "display/layout.h"
#include "test_support.h"

namespace {
// 64-bit FNV-1a: small, and defined on bytes, so the same frame gives the same
// digest whatever the machine's char or word is.
constexpr uint64_t fnv_offset_basis = 0xcbf29ce484222325u;
constexpr uint64_t fnv_prime = 0x100000001b3u;

uint64_t fnv1a_add(uint64_t digest, uint8_t byte) { return (digest ^ byte) * fnv_prime; }

// The screen's pixels row by row, each 16-bit 5-6-5 value as two bytes, low
// byte first; the padding at the end of a row, if any, is left out.
uint64_t screen_digest(SDL_Surface *screen) {
    uint64_t digest = fnv_offset_basis;
    SDL_LockSurface(screen);
    for (int y = 0; y < screen_height; ++y) {
        const Uint8 *row = static_cast<const Uint8 *>(screen->pixels) + y * screen->pitch;
        const Uint16 *pixels = reinterpret_cast<const Uint16 *>(row);
        for (int x = 0; x < screen_width; ++x) {
            digest = fnv1a_add(digest, static_cast<uint8_t>(pixels[x] & 0xff));
            digest = fnv1a_add(digest, static_cast<uint8_t>(pixels[x] >> 8));
        }
    }
    SDL_UnlockSurface(screen);
    return digest;
}

std::string hex(uint64_t digest) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%016" PRIx64, digest);
    return text;
}

struct FrameCase {
    const char *name;
    Lit lit;
    uint64_t digest;
};

// The frames and their digests. A change to a picture, a place or the drawing
// order changes them; then look at the .bmp the failure leaves behind and, if
// it is right, take the new digest from the message.
const FrameCase frame_cases[] = {
    // The background alone.
    {"nothing_lit", Lit::nothing, 0x22c26071a45421ffu},
    // What load_scene leaves: the three spare cars.
    {"as_loaded", Lit::as_loaded, 0x0b21f3cd454873ffu},
    // Segments 0, 3, 6 ...: neighbours that overlap drawn both ways.
    {"every_third_lit", Lit::every_third, 0xe8f23ee1e3110257u},
    // The splash screen: all 106 segments.
    {"everything_lit", Lit::everything, 0x3e61149cf214a581u},
};

// Test names and messages show the frame's name.
void PrintTo(const FrameCase &frame, std::ostream *out) { *out << frame.name; }

class FrameDigestTest : public ScreenSuite<::testing::TestWithParam<FrameCase>> {
   protected:
    void SetUp() override { load_scene(); }
    void TearDown() override { free_scene(); }
};

TEST(FrameDigest, IsSixtyFourBitFnv1aOverBytes) {
    // The published 64-bit FNV-1a digests of "a" and "foobar".
    EXPECT_EQ(fnv1a_add(fnv_offset_basis, 'a'), 0xaf63dc4c8601ec8cu);
    uint64_t digest = fnv_offset_basis;
    for (const char byte : std::string("foobar")) digest = fnv1a_add(digest, static_cast<uint8_t>(byte));
    EXPECT_EQ(digest, 0x85944171f73967e8u);
}

void expect_digest(SDL_Surface *screen, const FrameCase &frame) {
    compose_frame(work_surface, background, SegmentTable);
    present_frame(screen);

    const uint64_t digest = screen_digest(screen);
    if (digest != frame.digest) {
        const std::string picture = std::string("frame_digest_") + frame.name + ".bmp";
        SDL_SaveBMP(screen, picture.c_str());
        ADD_FAILURE() << frame.name << ": the screen's digest is " << hex(digest) << ", expected "
                      << hex(frame.digest) << "; the frame is in " << picture;
    }
}

TEST_P(FrameDigestTest, TheComposedScreenHasItsDigest) {
    ASSERT_NE(screen, nullptr);
    light(GetParam().lit);
    expect_digest(screen, GetParam());
}

// The faint unlit segments, made and then hidden, change no pixel.
TEST_P(FrameDigestTest, TheDigestIsTheSameWithTheGhostsMadeAndHidden) {
    ASSERT_NE(screen, nullptr);
    make_ghost_layer();
    toggle_ghosts();
    toggle_ghosts();
    light(GetParam().lit);
    expect_digest(screen, GetParam());
    free_ghost_layer();
}

// Shown, they are the same pixels on every machine too.
TEST_F(FrameDigestTest, TheFrameWithTheGhostsShownHasItsDigest) {
    ASSERT_NE(screen, nullptr);
    make_ghost_layer();
    toggle_ghosts();
    light(Lit::every_third);
    expect_digest(screen, {"every_third_lit_with_ghosts", Lit::every_third, 0xd64ce2383f6d1f48u});
    toggle_ghosts();
    free_ghost_layer();
}

INSTANTIATE_TEST_SUITE_P(Frames, FrameDigestTest, ::testing::ValuesIn(frame_cases),
                         [](const ::testing::TestParamInfo<FrameCase> &info) {
                             return std::string(info.param.name);
                         });
}  // namespace
