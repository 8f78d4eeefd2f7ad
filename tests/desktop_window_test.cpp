// The real desktop program in a real X window, driven with keys by
// tests/xvfb_window.sh (see its header): the window is 960x720, a game is
// started, steered and abandoned, Q quits with status 0, and so does SIGTERM
// during a game. Screenshots of the title and of a game stay in the test's
// working directory, under window-shots/. Then its full screen and its paused
// sign, by tests/xvfb_full_screen.sh, the display going away under it, by
// tests/xvfb_display_lost.sh, its window destroyed from outside, by
// tests/xvfb_window_closed.sh, and its scale on screens of several sizes and
// its full screen without a window manager, by tests/xvfb_window_scale.sh.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "test_support.h"

namespace {
// The scripts' exit status when Xvfb, xdotool, ImageMagick or the window
// manager is missing.
constexpr int tools_missing_status = 77;

std::string working_directory() {
    char path[4096];
    return getcwd(path, sizeof path) != nullptr ? path : ".";
}

TEST(DesktopWindow, TheRealProgramPlaysInA960x720WindowAndQuitsCleanly) {
    const std::string script = std::string(LCDRIVE_SOURCE_DIR) + "/tests/xvfb_window.sh";
    const std::string shots = working_directory() + "/window-shots";
    const CommandResult result =
        run_command("bash '" + script + "' '" + std::string(LCDRIVE_PROGRAM) + "' '" + shots + "'");
    if (result.exit_status == tools_missing_status) GTEST_SKIP() << "no X window to test in: " << result.out;
    EXPECT_EQ(result.exit_status, 0) << result.out << result.err;
    EXPECT_EQ(access((shots + "/window-title.png").c_str(), R_OK), 0);
    EXPECT_EQ(access((shots + "/window-game.png").c_str(), R_OK), 0);
}

TEST(DesktopWindow, F11AndAltEnterFillTheScreenSharpAndCentredAndGiveTheWindowBack) {
    const std::string script = std::string(LCDRIVE_SOURCE_DIR) + "/tests/xvfb_full_screen.sh";
    const std::string shots = working_directory() + "/window-shots";
    const CommandResult result =
        run_command("bash '" + script + "' '" + std::string(LCDRIVE_PROGRAM) + "' '" + shots + "'");
    if (result.exit_status == tools_missing_status) GTEST_SKIP() << "no X window to test in: " << result.out;
    EXPECT_EQ(result.exit_status, 0) << result.out << result.err;
    EXPECT_EQ(access((shots + "/full-screen.png").c_str(), R_OK), 0);
}
TEST(DesktopWindow, WhenTheDisplayGoesTheProgramEndsAtOnceWithALineAndNeverSpins) {
    const std::string script = std::string(LCDRIVE_SOURCE_DIR) + "/tests/xvfb_display_lost.sh";
    const CommandResult result = run_command("bash '" + script + "' '" + std::string(LCDRIVE_PROGRAM) + "'");
    if (result.exit_status == tools_missing_status) GTEST_SKIP() << "no X window to test in: " << result.out;
    EXPECT_EQ(result.exit_status, 0) << result.out << result.err;
}

// Destroyed from outside, the window makes the X server refuse the program's
// next request: several runs, since the shutdown this replaces hung only now
// and then.
TEST(DesktopWindow, WhenTheWindowIsDestroyedFromOutsideTheProgramEndsAtOnceWithALine) {
    const std::string script = std::string(LCDRIVE_SOURCE_DIR) + "/tests/xvfb_window_closed.sh";
    const CommandResult result =
        run_command("bash '" + script + "' '" + std::string(LCDRIVE_PROGRAM) + "' 4");
    if (result.exit_status == tools_missing_status) GTEST_SKIP() << "no X window to test in: " << result.out;
    EXPECT_EQ(result.exit_status, 0) << result.out << result.err;
}

TEST(DesktopWindow, TheWindowFitsTheScreenAndStaysWholeWhereNoFullScreenIsGranted) {
    const std::string script = std::string(LCDRIVE_SOURCE_DIR) + "/tests/xvfb_window_scale.sh";
    const CommandResult result = run_command("bash '" + script + "' '" + std::string(LCDRIVE_PROGRAM) + "'");
    if (result.exit_status == tools_missing_status) GTEST_SKIP() << "no X window to test in: " << result.out;
    EXPECT_EQ(result.exit_status, 0) << result.out << result.err;
}
}  // namespace
