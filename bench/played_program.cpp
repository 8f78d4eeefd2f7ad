// The real program played in real time by a simple scripted player, for the
// whole-program figures (CPU share and peak memory) that scripts/bench takes
// with /usr/bin/time. The entry point runs unchanged; through the scripted run
// (src/platform/scripted.h) the player looks at the lit flags after each
// presented frame and pushes the key or pad press a person would.
// Nothing speeds the game up: its own 40 ms timer sets the pace.
//
// Usage: lcdrive_played [GAME_SECONDS [RECORDING [TITLE_TICKS]]]
//   GAME_SECONDS  game time to play (default 60)
//   RECORDING     a file to write what the program did on each tick of the
//                 title and of the games: whether it handed its frame to the
//                 screen, and which clips it started (their lengths). The
//                 fair floors of bench/floor_window.cpp and
//                 bench/page/floor.html replay it.
//   TITLE_TICKS   title ticks before the first game (default 3), so that a
//                 recording holds a stretch of the title
// Prints each thread's CPU time before the sound device closes, and a line
// on the games played.
#include <SDL.h>
#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <initializer_list>
#include <string>

#include "display/segment_groups.h"
#include "game/attract.h"
#include "game/buttons.h"
#include "game/score.h"
#include "lit_segments.h"
#include "platform/scripted.h"
#include "pushed_events.h"
#include "shell/program.h"

namespace {
constexpr int game_ticks_per_second = 25;  // the game's 40 ms tick
constexpr int no_press = -1;
// The title frame on which the player presses START.
constexpr int title_frames_before_start = 3;
// The rows whose cars the player steers away from: the nearest two.
constexpr int danger_row = nearest_row - 1;

enum class Phase { start_up, attract, game };

Phase phase = Phase::start_up;
int frames_in_phase = 0;
long game_ticks_wanted = 60L * game_ticks_per_second;
long game_ticks_played = 0;
int games_played = 0;
int presses = 0;
bool quitting = false;
Uint32 game_started_ms = 0;
Uint32 game_time_ms = 0;
int first_title_ticks = title_frames_before_start;
bool first_title = true;

// What each tick did, per loop: '1' for a frame handed to the screen, '0' for
// one left out; and "TICK:BYTES" for each clip started, TICK counting from 0
// in the same loop's ticks.
struct Recording {
    std::string frames;
    std::string clips;
};
Recording title_recording, game_recording;
Recording *recording = nullptr;  // the loop being played

// A press and its release, as this build's platform binding receives them:
// the pad's own numbers on the handheld, the bound keys on the desktop.
void push_press(int button) {
    if (!push_button(button, true)) return;
    push_button(button, false);
    ++presses;
}

bool lane_in_danger(int lane) {
    return traffic_grid[lane][danger_row]->lit || traffic_grid[lane][nearest_row]->lit;
}

bool track_has_item(Segment *const *track) {
    for (int row = 0; row < row_count; ++row)
        if (track[row]->lit) return true;
    return false;
}

// What a careful player does on this frame: leave a lane with a car close
// ahead for a free neighbour, and take the shoulders for the cash and the
// pumps when the note is (or is not) carried.
int choose_press() {
    const int slot = lit_slot();
    if (slot < 0) return no_press;
    if (slot == left_shoulder || slot == right_shoulder) {
        const int next_lane = slot == left_shoulder ? 0 : lane_count - 1;
        const bool waiting = slot == left_shoulder ? track_has_item(cash_track) && !bonus_sign->lit
                                                   : track_has_item(pump_track) && bonus_sign->lit;
        if (waiting || lane_in_danger(next_lane)) return no_press;
        return slot == left_shoulder ? button_right : button_left;
    }
    const int lane = slot - 1;
    if (lane == 0 && track_has_item(cash_track) && !bonus_sign->lit) return button_left;
    if (lane == lane_count - 1 && track_has_item(pump_track) && bonus_sign->lit) return button_right;
    if (!lane_in_danger(lane)) return no_press;
    if (lane > 0 && !lane_in_danger(lane - 1)) return button_left;
    if (lane < lane_count - 1 && !lane_in_danger(lane + 1)) return button_right;
    return no_press;
}

void on_game_frame() {
    ++game_ticks_played;
    if (quitting) return;
    if (game_ticks_played >= game_ticks_wanted) {
        // Enough game time: abandon the game, then quit from the title.
        quitting = true;
        push_press(button_quit);
        return;
    }
    const int press = choose_press();
    if (press != no_press) push_press(press);
}

void on_attract_frame() {
    if (frames_in_phase != (first_title ? first_title_ticks : title_frames_before_start)) return;
    first_title = false;
    push_press(quitting ? button_select : button_start);
}
// CPU seconds of each thread of the process so far, by name, from /proc:
// where the whole-program figure goes. Taken just before the sound device
// closes, while SDL's audio and timer threads still run.
void print_thread_times() {
    DIR *tasks = opendir("/proc/self/task");
    if (tasks == nullptr) return;
    const double ticks_per_second = static_cast<double>(sysconf(_SC_CLK_TCK));
    while (const dirent *task = readdir(tasks)) {
        if (task->d_name[0] == '.') continue;
        char path[sizeof "/proc/self/task//stat" + sizeof task->d_name];
        std::snprintf(path, sizeof path, "/proc/self/task/%s/stat", task->d_name);
        FILE *stat = std::fopen(path, "r");
        if (stat == nullptr) continue;
        // pid (name) state, then 10 fields before utime and stime.
        char name[64] = "";
        unsigned long user_ticks = 0, system_ticks = 0;
        const int read =
            std::fscanf(stat, "%*d (%63[^)]) %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", name,
                        &user_ticks, &system_ticks);
        std::fclose(stat);
        if (read == 3)
            std::printf("thread %-16s %6.2f s user %6.2f s system\n", name, user_ticks / ticks_per_second,
                        system_ticks / ticks_per_second);
    }
    closedir(tasks);
}

void on_frame_composed(SDL_Surface *) {
    if (recording != nullptr) recording->frames += '0';
    ++frames_in_phase;
    if (phase == Phase::attract) on_attract_frame();
    if (phase == Phase::game) on_game_frame();
}

void on_frame_shown(SDL_Surface *) {
    if (recording != nullptr && !recording->frames.empty()) recording->frames.back() = '1';
}

void on_loop_entered(RunLoop loop) {
    frames_in_phase = 0;
    recording = loop == RunLoop::title ? &title_recording : &game_recording;
    if (loop == RunLoop::title) {
        phase = Phase::attract;
        return;
    }
    phase = Phase::game;
    ++games_played;
    game_started_ms = SDL_GetTicks();
}

void on_loop_left(RunLoop loop, int state) {
    recording = nullptr;
    if (loop != RunLoop::game) return;
    game_time_ms += SDL_GetTicks() - game_started_ms;
    std::printf("game %d ends in state %d with score %d after %d ticks\n", games_played, state, score,
                frames_in_phase);
}

void on_shutdown_step(ShutdownStep step) {
    if (step == ShutdownStep::scene_released) print_thread_times();
}

bool write_recording(const char *path) {
    FILE *file = std::fopen(path, "w");
    if (file == nullptr) return false;
    for (const auto &[name, kept] :
         {std::pair{"title", &title_recording}, std::pair{"game", &game_recording}})
        std::fprintf(file, "%s-frames %s\n%s-clips%s\n", name, kept->frames.c_str(), name,
                     kept->clips.c_str());
    return std::fclose(file) == 0;
}
}  // namespace

// Every clip the game starts passes here (the link wraps play_clip for this
// program alone), and is noted at the tick of the loop it starts in.
extern "C" void __real__Z9play_clipPKhj(const uint8_t *start, uint32_t length);
extern "C" void __wrap__Z9play_clipPKhj(const uint8_t *start, uint32_t length) {
    if (recording != nullptr && start != nullptr && length != 0) {
        const auto tick = recording->frames.empty() ? 0 : recording->frames.size() - 1;
        recording->clips += " " + std::to_string(tick) + ":" + std::to_string(length);
    }
    __real__Z9play_clipPKhj(start, length);
}

int main(int argc, char **argv) {
    if (argc > 1) game_ticks_wanted = std::atol(argv[1]) * game_ticks_per_second;
    if (argc > 3) first_title_ticks = std::atoi(argv[3]);
    if (game_ticks_wanted <= 0 || argc > 4 || first_title_ticks <= 0) {
        std::fprintf(stderr, "usage: %s [GAME_SECONDS [RECORDING [TITLE_TICKS]]]\n", argv[0]);
        return 2;
    }
    scripted_run = {static_cast<unsigned>(std::time(nullptr)),
                    on_frame_composed,
                    on_loop_entered,
                    on_loop_left,
                    on_shutdown_step,
                    on_frame_shown};
    const int status = run_program();
    std::printf("played %ld game ticks over %d games in %.1f s of game time, %d presses\n", game_ticks_played,
                games_played, game_time_ms / 1000.0, presses);
    if (argc > 2 && !write_recording(argv[2])) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 1;
    }
    return status;
}
