// The real program, headless: its start-up failures, and whole runs with a
// script pressing the buttons (see scripted_program.cpp).
// GCC 12 inlines so much of libstdc++'s regex compiler into a build with the
// sanitizers and optimisation that it warns of std::function members "maybe
// used uninitialized" inside it, lines of the library and none of ours. The
// warning is set aside for the library's own headers alone, included first
// for that reason; everything below is checked as usual.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <functional>
#include <regex>
#pragma GCC diagnostic pop
#endif

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <iterator>
#include <regex>
#include <string>

#include "platform/platform.h"
#include "project_facts.h"
#include "test_support.h"

namespace {
// Run under the emulator when the tests are cross-compiled.
const std::string runner = std::string(LCDRIVE_PROGRAM_RUNNER) + " ";
const std::string program = runner + LCDRIVE_PROGRAM;
const std::string scripted = runner + LCDRIVE_SCRIPTED;

#ifdef LCDRIVE_PLATFORM_handheld
constexpr bool handheld = true;
#else
constexpr bool handheld = false;
#endif

CommandResult run_with_drivers(const std::string &command, const char *video, const char *audio) {
    return run_command(std::string("SDL_VIDEODRIVER=") + video + " SDL_AUDIODRIVER=" + audio + " " + command);
}

// A whole run: the transcript with the parts that vary (scores, frame counts)
// matched loosely.
void expect_run(const std::string &transcript, const std::string &pattern) {
    std::smatch match;
    EXPECT_TRUE(std::regex_match(transcript, match, std::regex(pattern))) << transcript;
}

// Which frames the screen was handed, by their pixels: the handheld is handed
// every frame a tick composes, the desktop each one that differs from the
// frame before it, and no other, so that the player sees the same frames at
// the same ticks either way.
std::string shown_frames_line() {
    return std::string("shown \\d+ of \\d+ composed frames: ") +
           (handheld ? "every composed one\n" : "the composed ones without repeats\n");
}

// The handheld's device hands over one step of the clip player at a time,
// the desktop's eight.
std::string shutdown_lines(bool device_opened = true) {
    const char *device = !device_opened ? "no device was opened"
                         : handheld     ? "128-sample device buffers"
                                        : "1024-sample device buffers";
    std::string lines = std::string("free_scene released 49 surfaces\n") + "close_audio \\(" + device +
                        "\\)\n" + "hand back holding 0 surfaces\n";
    if (handheld) lines += "chdir /usr/gp2x\nexecl /usr/gp2x/gp2xmenu with arguments: /usr/gp2x/gp2xmenu\n";
    return lines + shown_frames_line() + "run_program returns 0\n";
}

// From start-up to the end of the first game, which the script started on
// the title's third frame.
const std::string first_game_lines =
    "splash shows 106 segments lit\n"
    "attract 1 shows score 00000\n"
    "attract 1 returns 1 after \\d+ frames\n"
    "game starts with 46 segments lit, score 00000\n";

// After the line of a game's end: how many frames it showed, and a digest of
// their lit segments.
const std::string game_frames_line = "game 1 showed \\d+ frames, digest [0-9a-f]{16}\n";

// A game that ended in `state`, then the title showing its score until the
// script quits.
std::string game_then_title_lines(int state, const char *game_over_banner) {
    return "game 1 ends in state " + std::to_string(state) + " with score (\\d+), GAME OVER " +
           game_over_banner + "\n" + game_frames_line +
           "attract 2 shows score 0*\\1\n"
           "attract 2 returns 2 after \\d+ frames\n";
}

// The two ways a sound device fails. The disk driver starts on every SDL but
// cannot make its file in a folder that does not exist: the device refuses. A
// driver that does not exist is refused by the audio subsystem already on
// sdl12-compat and by the device on classic SDL 1.2 (audio_device_test covers
// each call).
struct SoundFailure {
    const char *name;
    const char *environment;
};
const SoundFailure sound_failures[] = {
    {"device_cannot_open", "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/nonexistent/lcdrive.raw"},
    {"no_such_driver", "SDL_AUDIODRIVER=nonexistent"},
};
class ProgramWithoutSound : public ::testing::TestWithParam<SoundFailure> {};

// The handheld ignores the quit request that SDL makes of a SIGTERM, so a
// build that never hands back is killed outright.
CommandResult run_without_sound(const SoundFailure &failure, const std::string &command) {
    return run_command(std::string("SDL_VIDEODRIVER=dummy ") + failure.environment + " timeout -s KILL 60 " +
                       command);
}

// The start-up's lines on a sound failure, on whichever call refused.
bool are_sound_failure_lines(const std::string &lines) {
    return lines == "ERROR: Unable to open audio device.\nERROR: Unable to initialize audio system.\n" ||
           lines == "ERROR: Unable to initialize audio system.\nERROR: Unable to initialize audio system.\n";
}

TEST_P(ProgramWithoutSound, TheHandheldHandsBackAtOnce) {
    if (platform_traits.plays_without_sound) GTEST_SKIP() << "this build plays without sound";
    const CommandResult result = run_without_sound(GetParam(), program);
    // The launcher is missing here, so the hand-back returns.
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_TRUE(are_sound_failure_lines(result.out)) << result.out;
}

TEST_P(ProgramWithoutSound, TheHandheldLoadsNothingAndShowsNoSplash) {
    if (platform_traits.plays_without_sound) GTEST_SKIP() << "this build plays without sound";
    const CommandResult result = run_without_sound(GetParam(), scripted + " game_over");
    EXPECT_EQ(result.exit_status, 0);
    const std::string hand_back =
        "hand back holding 0 surfaces\n"
        "chdir /usr/gp2x\nexecl /usr/gp2x/gp2xmenu with arguments: /usr/gp2x/gp2xmenu\n"
        "shown 0 of 0 composed frames: none\n"
        "run_program returns 0\n";
    const size_t failure_lines_end =
        result.out.size() < hand_back.size() ? 0 : result.out.size() - hand_back.size();
    EXPECT_TRUE(are_sound_failure_lines(result.out.substr(0, failure_lines_end))) << result.out;
    EXPECT_EQ(result.out.substr(failure_lines_end), hand_back) << result.out;
}

TEST_P(ProgramWithoutSound, TheDesktopPlaysSilentlyAndSaysSoOnce) {
    if (!platform_traits.plays_without_sound) GTEST_SKIP() << "this build hands back without sound";
    const CommandResult result = run_without_sound(GetParam(), scripted + " game_over");
    EXPECT_EQ(result.exit_status, 0);
    // The whole run, its clips unheard; no "ERROR:" line.
    EXPECT_TRUE(std::regex_match(
        result.out, std::regex(first_game_lines + game_then_title_lines(5, "lit") + shutdown_lines(false))))
        << result.out;
    // Said once; a sanitizer build may add its report of suppressions.
    const std::regex said("(^|\n)lcdrive: no sound device \\(\\S[^\n]*\\); playing without sound\n");
    EXPECT_EQ(std::distance(std::sregex_iterator(result.err.begin(), result.err.end(), said),
                            std::sregex_iterator()),
              1)
        << result.err;
    EXPECT_EQ(result.err.find("ERROR:"), std::string::npos) << result.err;
}

INSTANTIATE_TEST_SUITE_P(Failures, ProgramWithoutSound, ::testing::ValuesIn(sound_failures),
                         [](const ::testing::TestParamInfo<SoundFailure> &info) {
                             return std::string(info.param.name);
                         });

TEST(ProgramRun, AGameToGameOverThenTheTitleWithItsScoreThenQuitWithSelect) {
    const CommandResult result = run_with_drivers(scripted + " game_over", "dummy", "dummy");
    EXPECT_EQ(result.exit_status, 0);
    expect_run(result.out, first_game_lines + game_then_title_lines(5, "lit") + shutdown_lines());
}

TEST(ProgramRun, AGameAbandonedWithFifteenThenQuitWithFifteen) {
    const CommandResult result = run_with_drivers(scripted + " abandon", "dummy", "dummy");
    EXPECT_EQ(result.exit_status, 0);
    expect_run(result.out, first_game_lines + game_then_title_lines(6, "unlit") + shutdown_lines());
}

// A closed window during a game, or right after Escape has abandoned it, so
// that the close is the very event that finds the game over and is dropped:
// either way the desktop quits through the normal shutdown.
struct ClosedWindowCase {
    const char *name;
    const char *scenario;
    int handheld_game_state;  // how the game ends where the close is ignored
    const char *handheld_game_over_banner;
};
class ProgramClosedWindow : public ::testing::TestWithParam<ClosedWindowCase> {};

TEST_P(ProgramClosedWindow, AbandonsTheGameAndQuitsTheTitleAtOnce) {
    const ClosedWindowCase &closed = GetParam();
    const CommandResult result = run_with_drivers(scripted + " " + closed.scenario, "dummy", "dummy");
    EXPECT_EQ(result.exit_status, 0);
    if (handheld) {
        // The handheld ignores the quit event: the game goes on to its end,
        // and the title to the script's own quit.
        expect_run(result.out,
                   first_game_lines +
                       game_then_title_lines(closed.handheld_game_state, closed.handheld_game_over_banner) +
                       shutdown_lines());
    } else {
        // The game is abandoned and the title quits before drawing anything.
        expect_run(result.out,
                   first_game_lines + "game 1 ends in state 6 with score \\d+, GAME OVER unlit\n" +
                       game_frames_line + "attract 2 returns 2 after 0 frames\n" + shutdown_lines());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Moments, ProgramClosedWindow,
    ::testing::Values(ClosedWindowCase{"during_a_game", "close_window", 5, "lit"},
                      ClosedWindowCase{"right_after_escape", "escape_then_close", 6, "unlit"}),
    [](const ::testing::TestParamInfo<ClosedWindowCase> &info) { return std::string(info.param.name); });

// The lines about game 1 in a transcript, in their order.
std::string game_one_lines(const std::string &transcript) {
    std::string lines;
    for (size_t start = 0; start < transcript.size();) {
        const size_t end = transcript.find('\n', start);
        const std::string line = transcript.substr(start, end == std::string::npos ? end : end + 1 - start);
        if (line.rfind("game 1 ", 0) == 0) lines += line;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

// The same game played through, and paused twice on the way for many tick
// periods with steering pressed meanwhile: once by the window losing the
// focus, once by the pad's Start. It shows no frame while paused and the very
// same frames as unpaused, to the same end: no tick and no steering reached
// it while it was paused, and it resumed with exactly the counters it had.
TEST(ProgramRun, AGamePausedForManyTicksResumesExactlyWhereItWas) {
    if (handheld) GTEST_SKIP() << "a game on the handheld never pauses";
    const CommandResult played = run_with_drivers(scripted + " game_over", "dummy", "dummy");
    // A pause that nothing resumes would never end.
    const CommandResult paused = run_with_drivers("timeout 120 " + scripted + " pause", "dummy", "dummy");
    EXPECT_EQ(played.exit_status, 0);
    EXPECT_EQ(paused.exit_status, 0);
    const std::string played_lines = game_one_lines(played.out);
    ASSERT_NE(played_lines.find("showed"), std::string::npos) << played.out;
    EXPECT_EQ(game_one_lines(paused.out), played_lines + "game 1 showed 0 frames while paused\n")
        << paused.out;
}

TEST(ProgramRun, AButtonStormOverManyGamesKeepsTheRulesAndShutsDownClean) {
    const CommandResult result = run_with_drivers(scripted + " storm 1500", "dummy", "dummy");
    EXPECT_EQ(result.exit_status, 0);
    expect_run(result.out,
               "splash shows 106 segments lit\n"
               "attract \\d+ returns 2 after \\d+ frames\n" +
                   shutdown_lines().substr(0, shutdown_lines().find("shown ")) +
                   "storm with seed 1 pushed 1500 events over \\d+ games; 0 broken rules\n" +
                   shown_frames_line() + "run_program returns 0\n");
}

// No display: with no video driver named, SDL 2 falls back to one that draws
// into memory, and the game would run unseen until killed. The desktop
// refuses it with a line that says why; a driver named by the user is used,
// whatever it is. `timeout` turns a run that never ends into a failure.
struct DisplayCase {
    const char *name;
    const char *environment;
    const char *reason;
};
class ProgramWithoutDisplay : public ::testing::TestWithParam<DisplayCase> {};

// An X display and a Wayland display that no server answers.
#define NO_X_SERVER ":9731"
#define NO_WAYLAND_DISPLAY "lcdrive-test-no-such-display"

TEST_P(ProgramWithoutDisplay, TheDesktopRefusesToRunUnseenAndSaysWhy) {
    if (handheld) GTEST_SKIP() << "the handheld's screen is always there";
    ASSERT_NE(access("/tmp/.X11-unix/X9731", F_OK), 0) << "an X server is there after all";
    const DisplayCase &display = GetParam();
    const CommandResult result = run_command(std::string("env -u SDL_VIDEODRIVER ") + display.environment +
                                             " SDL_AUDIODRIVER=dummy timeout -k 5 20 " + program);
    EXPECT_EQ(result.exit_status, 1);
    const std::string line = std::string("ERROR: Could not initialize game window: ") + display.reason + "\n";
    EXPECT_NE(result.err.find(line), std::string::npos) << "no line\n" << line << "in\n" << result.err;
    EXPECT_EQ(result.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Displays, ProgramWithoutDisplay,
    ::testing::Values(
        DisplayCase{"none_named", "-u DISPLAY -u WAYLAND_DISPLAY",
                    "no display found (DISPLAY and WAYLAND_DISPLAY are unset)"},
        DisplayCase{"an_x_server_not_there", "-u WAYLAND_DISPLAY DISPLAY=" NO_X_SERVER,
                    "no display found (the X server DISPLAY=" NO_X_SERVER " cannot be reached)"},
        DisplayCase{"a_wayland_display_not_there", "-u DISPLAY WAYLAND_DISPLAY=" NO_WAYLAND_DISPLAY,
                    "no display found (the Wayland display WAYLAND_DISPLAY=" NO_WAYLAND_DISPLAY
                    " cannot be reached)"},
        DisplayCase{"neither_there", "DISPLAY=" NO_X_SERVER " WAYLAND_DISPLAY=" NO_WAYLAND_DISPLAY,
                    "no display found (neither the X server DISPLAY=" NO_X_SERVER
                    " nor the Wayland display WAYLAND_DISPLAY=" NO_WAYLAND_DISPLAY " can be reached)"}),
    [](const ::testing::TestParamInfo<DisplayCase> &info) { return std::string(info.param.name); });

// Both drivers that only draw into memory, named: SDL 2's off-screen one (what
// sdl12-compat falls back to) and SDL 1.2's dummy one. Classic SDL 1.2 (the
// handheld's SDL line) has only the dummy one; sdl12-compat reports itself as
// 1.2.50 or later.
class ProgramWithNamedDriver : public ::testing::TestWithParam<const char *> {};

TEST_P(ProgramWithNamedDriver, ADriverThatDrawsIntoMemoryIsUsedWhenNamed) {
    const char *driver = GetParam();
    if (std::string(driver) == "offscreen" && SDL_Linked_Version()->patch < 50)
        GTEST_SKIP() << "classic SDL 1.2 has no offscreen driver";
#if defined(__SANITIZE_ADDRESS__)
    // SDL 2's off-screen driver starts Mesa's llvmpipe, whose JIT registers
    // its unwind tables while AddressSanitizer's full-stack unwinder holds
    // the same lock: the program deadlocks before its first frame.
    if (std::string(driver) == "offscreen") GTEST_SKIP() << "llvmpipe deadlocks AddressSanitizer's unwinder";
#endif
    const CommandResult result =
        run_command(std::string("env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=") + driver +
                    " SDL_AUDIODRIVER=dummy timeout -k 5 60 " + scripted + " abandon");
    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(result.out.rfind("splash shows 106 segments lit\n", 0), 0u) << result.out;
}

INSTANTIATE_TEST_SUITE_P(Drivers, ProgramWithNamedDriver, ::testing::Values("offscreen", "dummy"),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                             return std::string(info.param);
                         });

// The command line. A video driver that cannot start makes any start-up end
// at once, with its line on stderr, so an argument that is not answered shows
// as that line. The desktop answers by the first argument, as command-line
// programs do; the handheld ignores every one.
enum class Answer { help, version, refused };
struct ArgumentCase {
    const char *name;
    const char *arguments;
    Answer desktop_answer;
    const char *refusal;  // what the desktop writes on stderr for `refused`
};
class ProgramArguments : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(ProgramArguments, TheDesktopAnswersByTheFirstArgumentAndTheHandheldIgnoresThemAll) {
    const ArgumentCase &argument = GetParam();
    const CommandResult result = run_with_drivers(program + " " + argument.arguments, "nonexistent", "dummy");
    if (handheld) {
        EXPECT_EQ(result.exit_status, 1);
        EXPECT_EQ(result.err.rfind("ERROR: Could not initialize SDL:  ", 0), 0u) << result.err;
        EXPECT_EQ(result.out, "");
        return;
    }
    switch (argument.desktop_answer) {
        case Answer::refused:
            EXPECT_EQ(result.exit_status, 2);
            EXPECT_EQ(result.err, argument.refusal);
            EXPECT_EQ(result.out, "");
            return;
        case Answer::version:
            EXPECT_EQ(result.exit_status, 0);
            EXPECT_EQ(result.err, "");
            EXPECT_EQ(result.out,
                      "lcdrive " LCDRIVE_PROJECT_VERSION
                      "\nCopyright 2026 the lcdrive developers; free software under the MIT licence "
                      "(SPDX: MIT).\n");
            return;
        case Answer::help:
            EXPECT_EQ(result.exit_status, 0);
            EXPECT_EQ(result.err, "");
            // The usage, then the game's one line as the build carries it.
            EXPECT_EQ(
                result.out.rfind("Usage: lcdrive [-h | --help | --version]\n       lcdrive --replay FILE "
                                 "[--check]\n" LCDRIVE_DESCRIPTION_SENTENCE "\n",
                                 0),
                0u)
                << result.out;
            for (const char *shown : {"Left", "Right", "Enter", "Escape", "Q ", "Gamepad", "man 6 lcdrive"})
                EXPECT_NE(result.out.find(shown), std::string::npos) << "no " << shown << " in\n"
                                                                     << result.out;
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ProgramArguments,
    ::testing::Values(ArgumentCase{"help", "--help", Answer::help, ""},
                      ArgumentCase{"version", "--version", Answer::version, ""},
                      ArgumentCase{"version_first", "--version --help", Answer::version, ""},
                      ArgumentCase{"help_before_an_unknown_option", "--help --bogus", Answer::help, ""},
                      ArgumentCase{"unknown_option", "--bogus", Answer::refused,
                                   "lcdrive: unknown option '--bogus'\nTry 'lcdrive --help'.\n"},
                      ArgumentCase{"unknown_option_before_help", "--fullscreen --help", Answer::refused,
                                   "lcdrive: unknown option '--fullscreen'\nTry 'lcdrive --help'.\n"},
                      ArgumentCase{"short_help", "-h", Answer::help, ""},
                      ArgumentCase{"short_version", "-V", Answer::refused,
                                   "lcdrive: unknown option '-V'\nTry 'lcdrive --help'.\n"},
                      ArgumentCase{"a_word", "help", Answer::refused,
                                   "lcdrive: unexpected argument 'help'\nTry 'lcdrive --help'.\n"}),
    [](const ::testing::TestParamInfo<ArgumentCase> &info) { return std::string(info.param.name); });
// An answer that cannot be written (a full disk, here /dev/full) is not an
// answer: the program says why on stderr and ends with status 1.
TEST(ProgramArguments, AnAnswerThatCannotBeWrittenEndsWithStatusOne) {
    if (handheld) GTEST_SKIP() << "the handheld answers no argument";
    for (const char *arguments : {"--help", "-h", "--version"}) {
        SCOPED_TRACE(arguments);
        const CommandResult result =
            run_with_drivers(program + " " + arguments + " >/dev/full", "nonexistent", "dummy");
        EXPECT_EQ(result.exit_status, 1);
        EXPECT_EQ(result.err, "lcdrive: cannot write to standard output (No space left on device)\n");
    }
}
}  // namespace
