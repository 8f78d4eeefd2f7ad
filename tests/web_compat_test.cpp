// The browser edition's compatibility layer, the parts that are plain C++:
// the XPM reader, 5-6-5 pixels and colour keys, mixing and the timer schedule.
// That half is a library of its own, built natively too, which this test links.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/web_sdl/audio_mixing.h"
#include "platform/web_sdl/pixels_565.h"
#include "platform/web_sdl/timer_schedule.h"
#include "platform/web_sdl/xpm_reader.h"
#include "samples.h"

namespace {

// ---- XPM reader

struct HeaderCase {
    const char *line;
    bool valid;
};

TEST(XpmReader, TakesOnlyWellFormedHeaders) {
    const HeaderCase cases[] = {
        {"8 6 3 1", true},        // a car picture
        {"320 240 159 2", true},  // the background
        {"8 6 3 1 0 0", true},    // a hotspot after the four numbers is allowed
        {"8 6 3", false},         // characters per pixel missing
        {"0 6 3 1", false},       // no width
        {"8 -6 3 1", false},      // negative height
        {"8 6 0 1", false},       // no colours
        {"8 6 3 5", false},       // more characters per pixel than taken
        {"8 6 1025 1", false},    // more colours than taken
        {"width 6 3 1", false},   // not a number
    };
    for (const HeaderCase &c : cases) {
        const char *xpm[] = {c.line};
        XpmHeader header = {};
        EXPECT_EQ(read_xpm_header(xpm, header), c.valid) << c.line;
    }
}

std::vector<std::uint32_t> read_picture(const char *const *xpm, bool &ok) {
    XpmHeader header = {};
    ok = read_xpm_header(xpm, header);
    if (!ok) return {};
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(header.width) * header.height, 0xDEADBEEF);
    ok = read_xpm_pixels(xpm, header, pixels.data(), header.width);
    return pixels;
}

TEST(XpmReader, ReadsColoursAndNoneAsTheGameExpects) {
    // The palette of the game's pictures: "None", magenta, black, and the
    // credit banner's ground, which is not magenta in 24 bits.
    const char *xpm[] = {
        "4 2 4 1", " \tc None", ".\tc #FF00FF", "#\tc #000000", "+\tc #F803FD", " .#+", "+#. ",
    };
    bool ok = false;
    const std::vector<std::uint32_t> pixels = read_picture(xpm, ok);
    ASSERT_TRUE(ok);
    const std::uint32_t none = xpm_none_pixel, magenta = 0xFFFF00FF, black = 0xFF000000, ground = 0xFFF803FD;
    EXPECT_EQ(pixels,
              (std::vector<std::uint32_t>{none, magenta, black, ground, ground, black, magenta, none}));
}

TEST(XpmReader, TellsTwoCharacterColoursApartByBothCharacters) {
    // Codes that share a first or second character, as the background's do.
    const char *xpm[] = {
        "3 2 3 2", "a \tc #010203", "ab\tc #A0B0C0", " a\tc #FFFFFF", "a ab a", " aa ab",
    };
    bool ok = false;
    const std::vector<std::uint32_t> pixels = read_picture(xpm, ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(pixels, (std::vector<std::uint32_t>{0xFF010203, 0xFFA0B0C0, 0xFFFFFFFF,  //
                                                  0xFFFFFFFF, 0xFF010203, 0xFFA0B0C0}));
}

TEST(XpmReader, FindsTheColourVisualAmongOtherKeys) {
    const char *xpm[] = {"1 1 1 1", "x\tm #000000 s shade c #123456", "x"};
    bool ok = false;
    const std::vector<std::uint32_t> pixels = read_picture(xpm, ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(pixels[0], 0xFF123456u);
}

TEST(XpmReader, TakesNoneInAnyCase) {
    const char *xpm[] = {"2 1 2 1", "a\tc NONE", "b\tc none", "ab"};
    bool ok = false;
    const std::vector<std::uint32_t> pixels = read_picture(xpm, ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(pixels, (std::vector<std::uint32_t>{xpm_none_pixel, xpm_none_pixel}));
}

struct MalformedCase {
    const char *what;
    const char *colour_line;
    const char *row;
};

TEST(XpmReader, RefusesMalformedPictures) {
    const MalformedCase cases[] = {
        {"a pixel of an unknown colour", "a\tc #000000", "ab"},
        {"a row shorter than the width", "a\tc #000000", "a"},
        {"a colour of five digits", "a\tc #00000", "aa"},
        {"a colour of non-hex digits", "a\tc #00000G", "aa"},
        {"a colour by name", "a\tc black", "aa"},
        {"no colour visual", "a\tm #000000", "aa"},
        {"a key without a value", "a\tc", "aa"},
    };
    for (const MalformedCase &c : cases) {
        const char *xpm[] = {"2 1 1 1", c.colour_line, c.row};
        bool ok = true;
        read_picture(xpm, ok);
        EXPECT_FALSE(ok) << c.what;
    }
}

TEST(XpmReader, WritesRowsAtThePitchGiven) {
    const char *xpm[] = {"2 2 2 1", "a\tc #000001", "b\tc #000002", "ab", "ba"};
    XpmHeader header = {};
    ASSERT_TRUE(read_xpm_header(xpm, header));
    std::uint32_t pixels[6] = {7, 7, 7, 7, 7, 7};
    ASSERT_TRUE(read_xpm_pixels(xpm, header, pixels, 3));
    EXPECT_EQ(std::vector<std::uint32_t>(pixels, pixels + 6),
              (std::vector<std::uint32_t>{0xFF000001, 0xFF000002, 7, 0xFF000002, 0xFF000001, 7}));
}

// ---- 5-6-5 pixels

struct ColourCase {
    const char *what;
    std::uint8_t red, green, blue;
    std::uint16_t pixel;
};

TEST(Pixels565, KeepTheTopBitsOfEachChannel) {
    const ColourCase cases[] = {
        {"magenta, the colour key", 0xFF, 0x00, 0xFF, 0xF81F},
        {"the credit banner's ground, keyed out like magenta", 0xF8, 0x03, 0xFD, 0xF81F},
        {"black", 0x00, 0x00, 0x00, 0x0000},
        {"white", 0xFF, 0xFF, 0xFF, 0xFFFF},
        {"PUSH START lettering", 0x15, 0x05, 0x12, 0x1022},
        {"GAME OVER lettering, the same 16-bit colour", 0x17, 0x06, 0x14, 0x1022},
        {"CRASH lettering, the same 16-bit colour", 0x17, 0x05, 0x15, 0x1022},
        {"OUT OF FUEL lettering, the same 16-bit colour", 0x13, 0x05, 0x11, 0x1022},
        {"the sky", 0x74, 0xD9, 0xD3, 0x76DA},
    };
    for (const ColourCase &c : cases) EXPECT_EQ(pixel_565(c.red, c.green, c.blue), c.pixel) << c.what;
}

TEST(Pixels565, ExpandedForTheCanvasComeBackUnchanged) {
    for (std::uint32_t value = 0; value <= 0xFFFF; ++value) {
        const auto pixel = static_cast<std::uint16_t>(value);
        const Rgb8 colour = expand_565(pixel);
        ASSERT_EQ(pixel_565(colour.red, colour.green, colour.blue), pixel) << value;
    }
    EXPECT_EQ(expand_565(0xFFFF).red, 255);
    EXPECT_EQ(expand_565(0xFFFF).green, 255);
    EXPECT_EQ(expand_565(0x0000).blue, 0);
}

struct ClipCase {
    const char *what;
    PixelArea source;
    int x, y;
    bool drawn;
    PixelArea expected_source;
    int expected_x, expected_y;
};

TEST(Pixels565, ClipCopiesToSourceAndDestination) {
    // A 48x48 picture onto the 320x240 screen.
    const ClipCase cases[] = {
        {"wholly inside", {0, 0, 48, 48}, 10, 20, true, {0, 0, 48, 48}, 10, 20},
        {"the nearest pump, past the right edge", {0, 0, 48, 48}, 277, 126, true, {0, 0, 43, 48}, 277, 126},
        {"past the bottom edge", {0, 0, 48, 48}, 0, 230, true, {0, 0, 48, 10}, 0, 230},
        {"past the left edge", {0, 0, 48, 48}, -5, 0, true, {5, 0, 43, 48}, 0, 0},
        {"past the top edge", {0, 0, 48, 48}, 0, -40, true, {0, 40, 48, 8}, 0, 0},
        {"wholly beyond the right edge", {0, 0, 48, 48}, 320, 0, false, {}, 0, 0},
        {"wholly above", {0, 0, 48, 48}, 0, -48, false, {}, 0, 0},
        {"a source area past the picture's corner", {40, 40, 20, 20}, 0, 0, true, {40, 40, 8, 8}, 0, 0},
        {"a source area starting before the picture", {-2, 0, 10, 10}, 0, 0, true, {0, 0, 8, 10}, 2, 0},
    };
    for (const ClipCase &c : cases) {
        PixelArea area = c.source;
        int x = c.x, y = c.y;
        const bool drawn = clip_copy(area, 48, 48, x, y, 320, 240);
        EXPECT_EQ(drawn, c.drawn) << c.what;
        if (!drawn || !c.drawn) continue;
        EXPECT_EQ(area.x, c.expected_source.x) << c.what;
        EXPECT_EQ(area.y, c.expected_source.y) << c.what;
        EXPECT_EQ(area.width, c.expected_source.width) << c.what;
        EXPECT_EQ(area.height, c.expected_source.height) << c.what;
        EXPECT_EQ(x, c.expected_x) << c.what;
        EXPECT_EQ(y, c.expected_y) << c.what;
    }
}

constexpr std::uint16_t key = 0xF81F;

TEST(Pixels565, KeyedCopyLetsTheKeyThroughAndDrawsEverythingElse) {
    // A 3x2 picture: keyed pixels, black, and a colour one bit off the key.
    const std::uint16_t picture[] = {key, 0x0000, key, 0xF81E, key, 0xFFFF};
    std::vector<std::uint16_t> screen(4 * 3, 0x1111);
    copy_pixels_565(picture, 3, {0, 0, 3, 2}, true, key, screen.data(), 4, 1, 1);
    EXPECT_EQ(screen, (std::vector<std::uint16_t>{0x1111, 0x1111, 0x1111, 0x1111,  //
                                                  0x1111, 0x1111, 0x0000, 0x1111,  //
                                                  0x1111, 0xF81E, 0x1111, 0xFFFF}));
}

TEST(Pixels565, UnkeyedCopyDrawsTheKeyColourToo) {
    const std::uint16_t picture[] = {key, 0x0000};
    std::uint16_t screen[2] = {0x1111, 0x1111};
    copy_pixels_565(picture, 2, {0, 0, 2, 1}, false, key, screen, 2, 0, 0);
    EXPECT_EQ(screen[0], key);
    EXPECT_EQ(screen[1], 0x0000);
}

TEST(Pixels565, CopyOntoTheCanvasIsOpaqueAndKeyed) {
    const std::uint16_t picture[] = {0xF800, key, 0x001F};
    std::uint8_t canvas[3 * 4];
    std::memset(canvas, 9, sizeof canvas);
    copy_pixels_565_to_rgba(picture, 3, {0, 0, 3, 1}, true, key, canvas, 12, 0, 0);
    EXPECT_EQ(std::vector<std::uint8_t>(canvas, canvas + 12),
              (std::vector<std::uint8_t>{255, 0, 0, 255, 9, 9, 9, 9, 0, 0, 255, 255}));
}

// ---- mixing

struct MixCase {
    const char *what;
    int already, sample, volume;
    int expected;
};

TEST(AudioMixing, ScalesAddsAndClips) {
    const MixCase cases[] = {
        {"full volume adds the sample as stored", 0, 1000, 128, 1000},
        {"half volume", 0, 1000, 64, 500},
        {"the quietest step", 0, 1000, 1, 7},
        {"scaling rounds toward zero, negative", 0, -3, 64, -1},
        {"a sample too small to sound at low volume", 0, -1, 64, 0},
        {"added to what the buffer holds", 200, -700, 128, -500},
        {"clipped at the top", 30000, 10000, 128, 32767},
        {"clipped at the bottom", -30000, -10000, 128, -32768},
        {"the extremes together", 32767, 32767, 128, 32767},
        {"volume 0 adds nothing", 5, 1000, 0, 5},
        {"a volume above 128 plays as 128", 0, 1000, 200, 1000},
        {"a negative volume adds nothing", 5, 1000, -3, 5},
    };
    for (const MixCase &c : cases) {
        std::uint8_t buffer[2] = {static_cast<std::uint8_t>(c.already & 0xFF),
                                  static_cast<std::uint8_t>((c.already >> 8) & 0xFF)};
        const std::uint8_t clip[2] = {static_cast<std::uint8_t>(c.sample & 0xFF),
                                      static_cast<std::uint8_t>((c.sample >> 8) & 0xFF)};
        mix_s16le_samples(buffer, clip, 2, c.volume);
        EXPECT_EQ(sample_at(buffer, 0), c.expected) << c.what;
    }
}

TEST(AudioMixing, MixesExactlyTheLengthGiven) {
    // Three whole samples asked for out of four; an odd byte count leaves the
    // half sample alone.
    const std::uint8_t clip[8] = {1, 0, 2, 0, 3, 0, 4, 0};
    std::uint8_t buffer[8] = {};
    mix_s16le_samples(buffer, clip, 6, 128);
    EXPECT_EQ(std::vector<std::uint8_t>(buffer, buffer + 8),
              (std::vector<std::uint8_t>{1, 0, 2, 0, 3, 0, 0, 0}));
    std::uint8_t odd[4] = {};
    mix_s16le_samples(odd, clip, 3, 128);
    EXPECT_EQ(std::vector<std::uint8_t>(odd, odd + 4), (std::vector<std::uint8_t>{1, 0, 0, 0}));
}

// ---- timer schedule

TEST(TimerSchedule, RoundsPeriodsUpToTenMilliseconds) {
    const std::uint32_t cases[][2] = {
        {40, 40},    // a game tick
        {150, 150},  // a title tick
        {41, 50},   {1, 10}, {0, 10}, {UINT32_MAX, 4294967290u},
    };
    for (const auto &c : cases) EXPECT_EQ(period_at_timer_resolution(c[0]), c[1]) << c[0];
}

TEST(TimerSchedule, LateFiringsDoNotAddUp) {
    // Every firing runs 3 ms after it was due; the schedule keeps to whole
    // periods from the start, so after 250 firings it is still 10 s exactly.
    double due = 0;
    double now = 0;
    for (int firing = 0; firing < 250; ++firing) {
        now = due + 3;
        due = next_due_ms(due, 40, now);
        EXPECT_DOUBLE_EQ(delay_until_ms(due, now), 37.0);
    }
    EXPECT_DOUBLE_EQ(due, 250 * 40.0);
}

TEST(TimerSchedule, FallingAPeriodBehindDropsTheMissedFirings) {
    // Due at 1000, run at 1100 (a page held up, a hidden tab come back): the
    // firings due at 1040 and 1080 are dropped, and the next is a whole
    // period after the late one, never at once, so that two ticks do not
    // come in a burst; then every 40 ms from then on.
    double due = next_due_ms(1000, 40, 1100);
    EXPECT_DOUBLE_EQ(due, 1140);
    EXPECT_DOUBLE_EQ(delay_until_ms(due, 1100), 40);
    EXPECT_DOUBLE_EQ(next_due_ms(due, 40, 1141), 1180);
    // Exactly one period late counts as fallen behind.
    EXPECT_DOUBLE_EQ(next_due_ms(1000, 40, 1040), 1080);
    // Less than a period late keeps the schedule.
    EXPECT_DOUBLE_EQ(next_due_ms(1000, 40, 1039), 1040);
}

}  // namespace
