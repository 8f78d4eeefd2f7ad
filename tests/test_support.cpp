// Helpers shared by the test programs.
#include "test_support.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "display/frame.h"
#include "game/buttons.h"
#include "sound/clips.h"

namespace {
// The sanitizers' settings, set here alone: the test programs and the
// scripted one read them through the hooks below, before any of their own
// code runs, and the programs they start read them from the environment.
// Full stacks let the suppressions name SDL's own calls.
constexpr char asan_options[] = "detect_leaks=1:abort_on_error=1:fast_unwind_on_malloc=0";
constexpr char lsan_options[] = "suppressions=" LCDRIVE_SOURCE_DIR "/tests/lsan.supp";
constexpr char ubsan_options[] = "print_stacktrace=1:halt_on_error=1";
constexpr char tsan_options[] =
    "halt_on_error=1:second_deadlock_stack=1:suppressions=" LCDRIVE_SOURCE_DIR "/tests/tsan.supp";

// How many times as long the scripts that drive the real program in an X
// window wait on it (tests/xvfb_support.sh): a sanitizer slows the program
// down, ThreadSanitizer most, and a busy machine more so. The sanitizer
// builds are g++'s, which names the sanitizer in these macros.
#if defined(__SANITIZE_THREAD__)
constexpr char time_scale[] = "4";
#elif defined(__SANITIZE_ADDRESS__)
constexpr char time_scale[] = "2";
#else
constexpr char time_scale[] = "1";
#endif

// A folder of the test program's own for what the desktop keeps between
// runs, so that no test reads or writes the user's own best score, and no
// earlier run's volume is heard; removed when the program ends. A program
// that a test started (the scripted program) keeps the folder it was given.
char kept_folder[] = "/tmp/lcdrive-test-kept-XXXXXX";

void remove_kept_folder() {
    const std::string command = std::string("rm -rf '") + kept_folder + "'";
    [[maybe_unused]] const int removed = std::system(command.c_str());
}

// Every test program runs headless however it is started, and passes the
// same settings on to the programs it starts.
const bool headless_settings_made = [] {
    if (std::getenv("LCDRIVE_TEST_STARTED") == nullptr && mkdtemp(kept_folder) != nullptr) {
        setenv("XDG_DATA_HOME", kept_folder, 1);
        setenv("LCDRIVE_TEST_STARTED", "1", 1);
        std::atexit(remove_kept_folder);
    }
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("ASAN_OPTIONS", asan_options, 0);
    setenv("LSAN_OPTIONS", lsan_options, 0);
    setenv("UBSAN_OPTIONS", ubsan_options, 0);
    setenv("TSAN_OPTIONS", tsan_options, 0);
    setenv("LCDRIVE_TEST_TIME_SCALE", time_scale, 0);
    return true;
}();
}  // namespace

extern "C" const char *__asan_default_options() { return asan_options; }
extern "C" const char *__lsan_default_options() { return lsan_options; }
extern "C" const char *__ubsan_default_options() { return ubsan_options; }
extern "C" const char *__tsan_default_options() { return tsan_options; }

void forget_clips_started() {
    clip_player.clip_data = nullptr;
    clip_player.clip_length = 0;
    clip_player.clip_position = 0;
}

const Clip *last_clip_started() {
    // play_clip works without an open device, so the player's state tells
    // which clip the rules started last.
    if (clip_player.clip_data == tone_clip.data) return &tone_clip;
    if (clip_player.clip_data == tick_clip.data) return &tick_clip;
    return nullptr;
}

void open_game_screen(Uint32 subsystems, SDL_Surface **screen) {
    ASSERT_EQ(SDL_Init(subsystems), 0) << SDL_GetError();
    SDL_Surface *opened = SDL_SetVideoMode(screen_width, screen_height, screen_depth_bits, 0);
    ASSERT_NE(opened, nullptr) << SDL_GetError();
    if (screen != nullptr) *screen = opened;
}

void push_button_down(int button) {
    ASSERT_TRUE(push_button(button, true)) << "no key stands for button " << button;
}
void push_button_up(int button) {
    ASSERT_TRUE(push_button(button, false)) << "no key stands for button " << button;
}

CommandResult run_command(const std::string &command_line) {
    char err_path[] = "/tmp/lcdrive-test-stderr-XXXXXX";
    const int err_file = mkstemp(err_path);
    CommandResult result = {-1, "", ""};
    if (err_file < 0) return result;
    close(err_file);
    FILE *out = popen((command_line + " 2>" + err_path).c_str(), "r");
    if (out == nullptr) return result;
    char chunk[4096];
    size_t got;
    while ((got = fread(chunk, 1, sizeof chunk, out)) > 0) result.out.append(chunk, got);
    const int status = pclose(out);
    if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
    if (FILE *err = fopen(err_path, "r")) {
        while ((got = fread(chunk, 1, sizeof chunk, err)) > 0) result.err.append(chunk, got);
        fclose(err);
    }
    unlink(err_path);
    return result;
}

std::string window_title() {
    char *title = nullptr;
    char *icon_title = nullptr;
    SDL_WM_GetCaption(&title, &icon_title);
    return title != nullptr ? title : "";
}

std::string read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "(no file)";
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_file(const std::string &path, const std::string &text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

std::string listing(const std::string &folder) {
    return run_command("ls -A '" + folder + "' 2>/dev/null").out;
}
