// The desktop window's scale for the usable area of a screen.
#include "platform/desktop_screen.h"

#include <gtest/gtest.h>

namespace {
// One screen and the scale expected for it. The screen text serves only as the label printed when
// a row fails.
struct ScaleCase {
    const char *screen;
    int usable_width;
    int usable_height;
    // This flag alone can change the answer: 1366x768 expects 2 with it set and 3 without.
    bool decorated;
    int scale;
};
// The last row holds the lower bound: a 300x200 area, smaller than the game, still expects 1 and
// not 0.
const ScaleCase scale_cases[] = {
    {"a 1366x768 laptop with a panel", 1366, 741, true, 2},
    {"a 1366x768 screen, all of it usable", 1366, 768, true, 2},
    {"a 1366x768 screen with no window manager", 1366, 768, false, 3},
    {"a 1280x800 laptop with a panel", 1280, 773, true, 2},
    {"a 1600x900 screen", 1600, 900, true, 3},
    {"a 1920x1080 screen with a panel", 1920, 1053, true, 3},
    {"a 1920x1080 screen: 4 would fill most of it", 1920, 1080, true, 3},
    {"a 2560x1440 screen", 2560, 1413, true, 4},
    {"a 3840x2160 screen", 3840, 2133, true, 7},
    {"an 800x600 screen with a panel", 800, 573, true, 2},
    {"a 640x480 screen", 640, 480, true, 1},
    {"a screen smaller than the game", 300, 200, true, 1},
};

TEST(DesktopScreen, TheWindowTakesTheLargestWholeScaleThatFits) {
    // EXPECT_EQ carries on after a mismatch, so one run reports every failing row.
    for (const ScaleCase &c : scale_cases)
        EXPECT_EQ(window_scale_for(c.usable_width, c.usable_height, c.decorated), c.scale) << c.screen;
}
}  // namespace
