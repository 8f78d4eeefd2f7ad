// The real program's start-up in a real X window: the desktop window's icon,
// and a machine that lacks a sound device, with a standard descriptor closed
// too; run by tests/xvfb_start_up.sh (see its header) for this build's
// binding.
#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

namespace {
// The script's exit status when Xvfb, xdotool or ImageMagick is missing.
constexpr int tools_missing_status = 77;

#ifdef LCDRIVE_PLATFORM_handheld
const char platform[] = "handheld";
#else
const char platform[] = "desktop";
#endif

TEST(StartUpWindow, TheProgramStartsAndEndsAsItShouldWhereTheMachineLacksSomething) {
    if (std::string(LCDRIVE_PROGRAM_RUNNER).find_first_not_of(' ') != std::string::npos)
        GTEST_SKIP() << "a cross-compiled program runs with SDL's dummy drivers only";
    const std::string script = std::string(LCDRIVE_SOURCE_DIR) + "/tests/xvfb_start_up.sh";
    const CommandResult result =
        run_command("bash '" + script + "' '" + std::string(LCDRIVE_PROGRAM) + "' " + platform);
    if (result.exit_status == tools_missing_status) GTEST_SKIP() << "no X window to test in: " << result.out;
    EXPECT_EQ(result.exit_status, 0) << result.out << result.err;
}
}  // namespace
