// The real desktop program in a real X window, each check a script of its
// own (see each one's header), run here from one table: tests/xvfb_window.sh
// (the window is 960x720, a game is started, steered and abandoned, Q quits
// with status 0, and so does SIGTERM during a game), tests/xvfb_full_screen.sh
// (its full screen and its paused sign), tests/xvfb_display_lost.sh (the
// display going away under it), tests/xvfb_window_closed.sh (its window
// destroyed from outside) and tests/xvfb_window_scale.sh (its scale on
// screens of several sizes, and its full screen without a window manager).
// The screenshots a script takes stay in the test's working directory, under
// window-shots/.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace {
// The scripts' exit status when Xvfb, xdotool, ImageMagick or the window
// manager is missing.
constexpr int tools_missing_status = 77;

std::string working_directory() {
    char path[4096];
    return getcwd(path, sizeof path) != nullptr ? path : ".";
}

struct WindowScript {
    const char *name;
    const char *script;
    // The screenshots it must leave; a script that keeps none is given no
    // folder for them.
    std::vector<const char *> shots;
    // What else the script is given.
    const char *arguments;
};

const WindowScript window_scripts[] = {
    {"TheRealProgramPlaysInA960x720WindowAndQuitsCleanly",
     "xvfb_window.sh",
     {"window-title.png", "window-game.png"},
     ""},
    {"F11AndAltEnterFillTheScreenSharpAndCentredAndGiveTheWindowBack",
     "xvfb_full_screen.sh",
     {"full-screen.png"},
     ""},
    {"WhenTheDisplayGoesTheProgramEndsAtOnceWithALineAndNeverSpins", "xvfb_display_lost.sh", {}, ""},
    // Destroyed from outside, the window makes the X server refuse the
    // program's next request: several runs, since the shutdown this replaces
    // hung only now and then.
    {"WhenTheWindowIsDestroyedFromOutsideTheProgramEndsAtOnceWithALine", "xvfb_window_closed.sh", {}, "4"},
    {"TheWindowFitsTheScreenAndStaysWholeWhereNoFullScreenIsGranted", "xvfb_window_scale.sh", {}, ""},
};

class DesktopWindow : public ::testing::TestWithParam<WindowScript> {};

TEST_P(DesktopWindow, ScriptPasses) {
    const WindowScript &row = GetParam();
    const std::string shots = working_directory() + "/window-shots";
    std::string command = "bash '" + std::string(LCDRIVE_SOURCE_DIR) + "/tests/" + row.script + "' '" +
                          std::string(LCDRIVE_PROGRAM) + "'";
    if (!row.shots.empty()) command += " '" + shots + "'";
    command += std::string(" ") + row.arguments;
    const CommandResult result = run_command(command);
    if (result.exit_status == tools_missing_status) GTEST_SKIP() << "no X window to test in: " << result.out;
    EXPECT_EQ(result.exit_status, 0) << result.out << result.err;
    for (const char *shot : row.shots) EXPECT_EQ(access((shots + "/" + shot).c_str(), R_OK), 0) << shot;
}

INSTANTIATE_TEST_SUITE_P(Scripts, DesktopWindow, ::testing::ValuesIn(window_scripts),
                         [](const ::testing::TestParamInfo<WindowScript> &info) { return info.param.name; });
}  // namespace
