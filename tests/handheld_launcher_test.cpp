// The handheld program's real hand-back: a build of it whose launcher folder
// is one of the test's own (tests/CMakeLists.txt) replaces itself with a
// launcher that the test writes there, and what the program wrote before is
// seen on a pipe, as the launcher's parent sees it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "test_support.h"

namespace {
const std::string launcher_directory = LCDRIVE_TEST_LAUNCHER_DIRECTORY;
const std::string program = std::string(LCDRIVE_PROGRAM_RUNNER) + " " + LCDRIVE_TEST_LAUNCHER_PROGRAM;

// A launcher that tells where it was started.
bool write_launcher() {
    mkdir(launcher_directory.c_str(), 0755);
    const std::string path = launcher_directory + "/gp2xmenu";
    std::FILE *file = std::fopen(path.c_str(), "w");
    if (file == nullptr) return false;
    std::fputs("#!/bin/sh\necho \"launcher started in $(pwd)\"\n", file);
    std::fclose(file);
    return chmod(path.c_str(), 0755) == 0;
}

TEST(HandheldLauncher, TheSoundFailureLinesArriveBeforeTheLauncherTakesOver) {
    ASSERT_TRUE(write_launcher()) << "cannot write the launcher in " << launcher_directory;
    // The handheld ignores the quit request that SDL makes of a SIGTERM, so a
    // build that never hands back is killed outright.
    const CommandResult result =
        run_command("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=nonexistent timeout -s KILL 60 " + program);
    EXPECT_EQ(result.exit_status, 0) << result.err;
    const std::string launcher_line = "launcher started in " + launcher_directory + "\n";
    // sdl12-compat refuses the driver already when its audio subsystem
    // starts, classic SDL 1.2 when the device is opened.
    const std::string device_refused =
        "ERROR: Unable to open audio device.\nERROR: Unable to initialize audio system.\n";
    const std::string subsystem_refused =
        "ERROR: Unable to initialize audio system.\nERROR: Unable to initialize audio system.\n";
    EXPECT_TRUE(result.out == device_refused + launcher_line ||
                result.out == subsystem_refused + launcher_line)
        << result.out;
}
}  // namespace
