// The real program, driven by a script: the entry point runs unchanged over
// this build's platform binding, and the scripted run (src/platform/scripted.h)
// lets the script see every frame, loop and shutdown step, so that it can
// press buttons at chosen frames, speed the game up and write a plain-text
// transcript of what the program did. All of it runs on the main thread,
// inside the shell's own calls.
//
// Usage: lcdrive_scripted <scenario> [frame directory]
//   game_over     start a game, let it run to GAME OVER, quit with 9
//   abandon       start a game, abandon it with 15, quit with 15
//   close_window  start a game and close the window during it
//   escape_then_close
//                 start a game, abandon it with 15 and close the window at
//                 once, so that the close is the event that finds the game
//                 over
//   pause         like game_over, with the game paused twice for many tick
//                 periods with a button pressed meanwhile: once by the window
//                 losing the focus and resumed with P, once by the pad's Start
//                 and resumed with Pause (the desktop's keys and pad; the
//                 other builds play on unpaused)
//   record        like game_over, steering at random, writing every 4th game
//                 frame as a BMP into the frame directory
//   kept          like game_over, with the window's title noted on the title
//                 screen before and after the game, and two presses of the
//                 volume down key and one of M (mute) on the title before
//                 the game (the desktop)
//   drive         like game_over, the car steered by a simple driver that
//                 reads the lit segments as a player reads the screen: it
//                 keeps out of the way of the cars, fetches cash and refuels
//                 for two minutes, then lets go of the wheel until the
//                 game ends (what made the long game of tests/replays)
//   watch_best    like game_over, then W on the second title screen: the
//                 best game kept watched, with the window's title noted
//                 (the desktop), then quit with 9 from the third
//   watch FILE    watch the replay FILE as `lcdrive --replay FILE` does,
//                 then end (desktop and browser builds)
//   storm N [S]   N random presses and releases of every button (and, on the
//                 desktop, keys and pad moves) over many games, checking the
//                 game's invariants at every frame, then quit. The games are
//                 seeded from S (default 1), and so are the presses, from a
//                 generator of their own: a broken rule is replayed by the
//                 same N and S.
#include <SDL.h>

#include <csignal>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "display/frame.h"
#include "display/layout.h"
#include "display/segment_groups.h"
#include "game/attract.h"
#include "game/buttons.h"
#include "game/score.h"
#include "platform/platform.h"
#include "platform/scripted.h"
#include "screen_rules.h"
#include "shell/program.h"
#include "shell/replays.h"
#include "sound/clip_player.h"
#include "test_support.h"

namespace {
enum class Phase { start_up, splash, attract, game, shutdown };

std::string scenario;
const char *frame_directory = nullptr;
Phase phase = Phase::start_up;
int frames_in_phase = 0;
int attract_visits = 0;
int games_played = 0;
long storm_events_left = 0;
long storm_events_pushed = 0;
int invariant_failures = 0;
int32_t score_at_last_frame = 0;
// What the game showed, frame by frame: a digest of every frame's lit flags.
uint64_t game_frames_digest = 0;
int surfaces_held = 0;
// The frames composed and the frames the screen was handed, each run as a
// digest of their pixels in order: every composed one, the composed ones
// without a frame equal to the one before it, and the shown ones.
uint64_t last_composed_pixels = 0;
uint64_t every_composed_digest = 14695981039346656037u;
uint64_t distinct_composed_digest = 14695981039346656037u;
uint64_t shown_digest = 14695981039346656037u;
long frames_composed_count = 0;
long frames_shown_count = 0;
// The script's own random input, apart from the game's rand.
std::minstd_rand input_random;

int random_below(int bound) { return static_cast<int>(input_random() % static_cast<unsigned>(bound)); }

void note(const char *format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stdout, format, arguments);
    va_end(arguments);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

int lit_count() {
    int lit = 0;
    for (const Segment &segment : SegmentTable) lit += segment.lit != 0;
    return lit;
}

// FNV-1a over the lit flags, added to the digest of the frames before.
void add_frame_to_digest() {
    for (const Segment &segment : SegmentTable) {
        game_frames_digest ^= segment.lit != 0 ? 1u : 0u;
        game_frames_digest *= 1099511628211u;
    }
}

// FNV-1a over a surface's pixels, row by row.
uint64_t pixels_digest(SDL_Surface *surface) {
    uint64_t digest = 14695981039346656037u;
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    const int row_bytes = surface->w * surface->format->BytesPerPixel;
    for (int y = 0; y < surface->h; ++y) {
        const auto *row =
            static_cast<const uint8_t *>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch;
        for (int x = 0; x < row_bytes; ++x) {
            digest ^= row[x];
            digest *= 1099511628211u;
        }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return digest;
}

void add_to_sequence(uint64_t &sequence, uint64_t frame) {
    sequence ^= frame;
    sequence *= 1099511628211u;
}

// Every composed frame is one that the program always handed to the screen.
void note_composed_frame() {
    const uint64_t frame = pixels_digest(work_surface);
    add_to_sequence(every_composed_digest, frame);
    if (frames_composed_count == 0 || frame != last_composed_pixels)
        add_to_sequence(distinct_composed_digest, frame);
    last_composed_pixels = frame;
    ++frames_composed_count;
}

void on_frame_shown(SDL_Surface *screen) {
    add_to_sequence(shown_digest, pixels_digest(screen));
    ++frames_shown_count;
}

const char *shown_frames_are() {
    if (frames_composed_count == 0) return "none";
    if (shown_digest == distinct_composed_digest) return "the composed ones without repeats";
    if (shown_digest == every_composed_digest) return "every composed one";
    return "other frames than the composed ones";
}

// Set in the environment, a shell command run once, at the 100th frame of
// the first game: another copy of the game playing meanwhile.
const char *const during_game_variable = "LCDRIVE_SCRIPTED_DURING_GAME";
constexpr int during_game_frame = 100;

void run_command_during_game() {
    const char *command = std::getenv(during_game_variable);
    if (command == nullptr) return;
    const std::string line = command;
    unsetenv(during_game_variable);
    [[maybe_unused]] const int status = std::system(line.c_str());
}

// A closed window as SDL brings it: SDL turns a termination signal into the
// same quit request, and queues it when it next looks for events, here at
// once, so that it comes right after the presses already queued.
void close_window() {
    std::raise(SIGTERM);
    SDL_PumpEvents();
}

#ifdef LCDRIVE_PLATFORM_desktop
// The desktop shows a paused game in the window title.
bool paused_by_the_title() { return window_title().find("(paused)") != std::string::npos; }

void push_focus_lost() {
    SDL_Event event = {};
    event.active.type = SDL_ACTIVEEVENT;
    event.active.gain = 0;
    event.active.state = SDL_APPINPUTFOCUS;
    SDL_PushEvent(&event);
}
#endif

// The game frames at which the pause scenario pauses, and how many tick
// periods each pause lasts: the ticks are queued at once, behind the press
// that pauses.
constexpr int first_pause_frame = 100;
constexpr int second_pause_frame = 200;
constexpr int ticks_while_paused = 100;
int frames_while_paused = 0;

// Pauses the game, queues many ticks and a steering press that the paused
// game must not see, and resumes it.
void pause_for_many_ticks(int frame) {
#ifdef LCDRIVE_PLATFORM_desktop
    // Room in the queue for all of it: with the script's extra ticks the
    // timer's own pile up behind them (each tick the loop takes lets the next
    // one in), more the slower the machine. They are taken out; the game plays
    // the same frames whichever ticks bring them.
    SDL_Event waiting[128];
    SDL_PeepEvents(waiting, 128, SDL_GETEVENT, SDL_EVENTMASK(SDL_USEREVENT));
    if (frame == first_pause_frame)
        push_focus_lost();
    else
        push_pad_button(6, true);  // Start in SDL's standard controller layout
    for (int i = 0; i < ticks_while_paused; ++i) push_tick();
    push_button_down(frame == first_pause_frame ? button_left : button_right);
    push_button_down(button_volume_up);  // heard only in the title
    push_key_down(frame == first_pause_frame ? SDLK_p : SDLK_PAUSE);
#else
    (void)frame;
#endif
}

// One random input event. Quitting from the title is left out while the storm
// lasts, so that it goes on over many games.
void push_random_event(bool in_game) {
    SDL_Event event = {};
    const bool down = random_below(2) == 0;
    // Pad buttons only in a game: a raw desktop pad button may be Back, which
    // quits from the title.
    switch (random_below(in_game ? 3 : 2) + (in_game ? 0 : 1)) {
        case 0: {
            const int button = random_below(19);
            event.jbutton.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
            event.jbutton.button = static_cast<Uint8>(button);
            event.jbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
            break;
        }
        case 1: {
            static const SDLKey keys[] = {SDLK_LEFT, SDLK_RIGHT, SDLK_a, SDLK_d, SDLK_RETURN, SDLK_SPACE,
                                          SDLK_PLUS, SDLK_MINUS, SDLK_g, SDLK_x, SDLK_ESCAPE, SDLK_q};
            const int choices = in_game ? 12 : 10;
            event.key.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
            event.key.keysym.sym = keys[random_below(choices)];
            break;
        }
        default:
            event.jaxis.type = SDL_JOYAXISMOTION;
            event.jaxis.axis = static_cast<Uint8>(random_below(2));
            event.jaxis.value = static_cast<Sint16>(random_below(65536) - 32768);
            break;
    }
    SDL_PushEvent(&event);
    // The desktop pad's Start pauses a game; a paused game presents no frame
    // and the storm would stop with it, so a second Start resumes it at once.
#ifdef LCDRIVE_PLATFORM_desktop
    if (event.type == SDL_JOYBUTTONDOWN && event.jbutton.button == 6) SDL_PushEvent(&event);
#endif
    ++storm_events_pushed;
    --storm_events_left;
}

void push_storm(bool in_game) {
    for (int burst = random_below(4); burst > 0 && storm_events_left > 0; --burst) push_random_event(in_game);
}

void check(bool holds, const std::string &rule) {
    if (holds) return;
    if (invariant_failures++ < 10)
        note("broken at game %d frame %d (game seed %u): %s", games_played, frames_in_phase,
             scripted_game_seed(), rule.c_str());
}

// What must hold in every frame of a game, whatever the buttons did.
void check_invariants() {
    for (const std::string &rule : broken_screen_rules()) check(false, rule);
    check(score >= score_at_last_frame, "the score never falls");
    score_at_last_frame = score;
}

void on_attract_frame() {
    if (storm_events_left > 0) {
        push_storm(false);
        if (frames_in_phase > 2) push_button_down(button_start);
        return;
    }
    if (scenario == "storm") {
        push_button_down(button_select);
        return;
    }
    if (frames_in_phase == 1) note("attract %d shows score %s", attract_visits, read_score_digits().c_str());
#ifdef LCDRIVE_PLATFORM_desktop
    if (scenario == "kept" && frames_in_phase == 1)
        note("attract %d window title: %s", attract_visits, window_title().c_str());
    if (scenario == "kept" && frames_in_phase == 2 && attract_visits == 1) {
        push_button_down(button_volume_down);
        push_button_down(button_volume_down);
        push_key_down(SDLK_m);
    }
#endif
    if (frames_in_phase != 3) return;
#ifdef LCDRIVE_PLATFORM_desktop
    if (scenario == "watch_best" && attract_visits == 2) {
        push_key_down(SDLK_w);
        return;
    }
#endif
    if (attract_visits == 1) {
        push_button_down(button_start);
        push_button_up(button_start);
    } else {
        push_button_down(scenario == "abandon" ? button_quit : button_select);
    }
}

// The drive scenario's driver, once every few frames: the place to make for
// (the cash on the left shoulder while no note is carried, the pump on the
// right one while it is), one step toward it when the place beside is clear,
// and out of a lane with a car about to reach the car.
// How soon a car reaches the car at `slot`: 2 when it stands in the nearest
// row (the next traffic step is a crash), 1 in the row before, else 0.
int danger_at(int slot) {
    if (slot == left_shoulder || slot == right_shoulder) return 0;
    const int lane = slot - 1;
    if (traffic_grid[lane][nearest_row]->lit) return 2;
    return traffic_grid[lane][nearest_row - 1]->lit ? 1 : 0;
}

bool on_its_way(Segment *const track[row_count]) {
    for (int row = 0; row < nearest_row; ++row)
        if (track[row]->lit) return true;
    return false;
}

// The press last made, from which place: the next waits until it is done
// (the car has moved) or a dozen frames have passed (it was refused).
int pressed_at_slot = -1;
int frames_since_press = 0;

// Two minutes of the game's 25 ticks a second.
constexpr int driving_frames = 2 * 60 * 25;

void drive() {
    if (frames_in_phase > driving_frames) return;
    const int slot = lit_slot();
    if (slot < 0) return;
    if (slot == pressed_at_slot && ++frames_since_press < 4) return;
    pressed_at_slot = -1;
    const bool cash_open = on_its_way(cash_track) && !bonus_sign->lit;
    const bool pump_open = on_its_way(pump_track) && bonus_sign->lit;
    int target = 2;
    if (cash_open)
        target = left_shoulder;
    else if (pump_open)
        target = right_shoulder;
    int best = slot;
    int best_cost = 1000;
    for (int next = slot - 1; next <= slot + 1; ++next) {
        if (next < left_shoulder || next > right_shoulder) continue;
        if (next == left_shoulder && next != slot && !cash_open) continue;
        if (next == right_shoulder && next != slot && !pump_open) continue;
        const int distance = next > target ? next - target : target - next;
        const int cost = danger_at(next) * 10 + distance;
        if (cost < best_cost) {
            best_cost = cost;
            best = next;
        }
    }
    if (std::getenv("LCDRIVE_DRIVE_DEBUG"))
        note("f%d slot %d target %d best %d d%d%d%d spare %d", frames_in_phase, slot, target, best,
             danger_at(1), danger_at(2), danger_at(3),
             spare_cars[0].lit + spare_cars[1].lit + spare_cars[2].lit);
    if (best == slot) return;
    // Pressed and let go, as a player does; then a few frames to see it done.
    push_button_down(best < slot ? button_left : button_right);
    push_button_up(best < slot ? button_left : button_right);
    pressed_at_slot = slot;
    frames_since_press = 0;
}

void on_game_frame() {
    add_frame_to_digest();
#ifdef LCDRIVE_PLATFORM_desktop
    // A paused game takes no tick, so it presents no frame.
    frames_while_paused += paused_by_the_title();
#endif
    // Queued before this frame's extra tick, which then comes after the
    // resume.
    if (scenario == "pause" &&
        (frames_in_phase == first_pause_frame || frames_in_phase == second_pause_frame))
        pause_for_many_ticks(frames_in_phase);
    // One extra tick per frame plays the game as fast as it can be drawn;
    // the driver plays at the game's own pace, so that it sees what it steers.
    if (scenario != "drive") push_tick();
    if (scenario == "storm") {
        if (frames_in_phase == 1) score_at_last_frame = 0;
        check_invariants();
        push_storm(true);
        return;
    }
    if (frames_in_phase == 1)
        note("game starts with %d segments lit, score %s", lit_count(), read_score_digits().c_str());
#ifdef LCDRIVE_PLATFORM_desktop
    if (scenario == "watch_best" && frames_in_phase == 1)
        note("game window title: %s", window_title().c_str());
#endif
    if (games_played == 1 && frames_in_phase == during_game_frame) run_command_during_game();
    if (scenario == "abandon" && frames_in_phase == 200) push_button_down(button_quit);
    if (scenario == "escape_then_close" && frames_in_phase == 200) {
        push_button_down(button_quit);
        close_window();
    }
    if (scenario == "close_window" && frames_in_phase == 200) push_quit();
    if (scenario == "drive") drive();
    if (scenario == "record" && frames_in_phase % 4 == 0) {
        if (random_below(3) == 0) push_button_down(random_below(2) ? button_left : button_right);
        char path[512];
        std::snprintf(path, sizeof path, "%s/frame%05d.bmp", frame_directory, frames_in_phase / 4);
        SDL_SaveBMP(work_surface, path);
    }
}

// The presses a game leaves queued that would quit the title. While the storm
// lasts they are taken out when a game ends, so that it goes on over many
// games; every other queued event stays for the title, in its order.
bool quits_the_title(const SDL_Event &event) {
    if (event.type == SDL_KEYDOWN)
        return event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_q;
    return event.type == SDL_JOYBUTTONDOWN;
}

void take_out_title_quits() {
    SDL_Event queued[128];
    const int count = SDL_PeepEvents(queued, 128, SDL_GETEVENT, SDL_ALLEVENTS);
    for (int i = 0; i < count; ++i)
        if (!quits_the_title(queued[i])) SDL_PushEvent(&queued[i]);
}

void on_frame_composed(SDL_Surface *) {
    note_composed_frame();
    if (phase == Phase::start_up) {
        phase = Phase::splash;
        note("splash shows %d segments lit", lit_count());
    }
    ++frames_in_phase;
    if (phase == Phase::attract) on_attract_frame();
    if (phase == Phase::game) on_game_frame();
}

void on_loop_entered(RunLoop loop) {
    frames_in_phase = 0;
    if (loop == RunLoop::game) {
        phase = Phase::game;
        ++games_played;
        game_frames_digest = 14695981039346656037u;
        return;
    }
    // While the storm lasts a title ended by a leftover press is entered again
    // under the same count.
    if (phase != Phase::attract) ++attract_visits;
    phase = Phase::attract;
}

void on_loop_left(RunLoop loop, int result) {
    if (loop == RunLoop::game) {
        if (scenario == "storm") {
            if (storm_events_left > 0) take_out_title_quits();
            return;
        }
        note("game %d ends in state %d with score %d, GAME OVER %s", games_played, result, score,
             banner_game_over->lit ? "lit" : "unlit");
        note("game %d showed %d frames, digest %016llx", games_played, frames_in_phase,
             static_cast<unsigned long long>(game_frames_digest));
        if (scenario == "pause")
            note("game %d showed %d frames while paused", games_played, frames_while_paused);
        return;
    }
    if (scenario == "storm" && result != quit_program) return;
    note("attract %d returns %d after %d frames", attract_visits, result, frames_in_phase);
}

int surfaces_in_scene() {
    int held = (background != nullptr) + (work_surface != nullptr);
    for (const SDL_Surface *picture : ImageSet) held += picture != nullptr;
    return held;
}

void on_shutdown_step(ShutdownStep step) {
    switch (step) {
        case ShutdownStep::releasing_scene:
            phase = Phase::shutdown;
            surfaces_held = surfaces_in_scene();
            break;
        case ShutdownStep::scene_released:
            note("free_scene released %d surfaces", surfaces_held - surfaces_in_scene());
            break;
        case ShutdownStep::sound_closed:
            // With the buffer size the device was opened with, which the
            // binding's traits choose.
            if (audio_device_format().samples == 0)
                note("close_audio (no device was opened)");
            else
                note("close_audio (%d-sample device buffers)", audio_device_format().samples);
            break;
        case ShutdownStep::handing_back:
            // Whatever the way here, nothing of the scene is still held: after a
            // sound failure nothing was loaded, after the title it was released.
            note("hand back holding %d surfaces", surfaces_in_scene());
            break;
    }
}
}  // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: %s game_over|abandon|close_window|escape_then_close|pause|kept|"
                     "record [frame directory]|drive|watch FILE|storm N [seed]\n",
                     argv[0]);
        return 2;
    }
    scenario = argv[1];
    frame_directory = argc > 2 ? argv[2] : ".";
    unsigned seed = 1;
    if (scenario == "storm") {
        storm_events_left = argc > 2 ? std::atol(argv[2]) : 10000;
        if (argc > 3) seed = static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10));
    }
    input_random.seed(seed);
    if (platform_traits.records_games) {
        if (scenario == "watch" && (argc < 3 || !read_replay_to_watch(argv[2]))) return 2;
    }
    scripted_run = {seed, on_frame_composed, on_loop_entered, on_loop_left, on_shutdown_step, on_frame_shown};
    const int status = run_program();
    if (scenario == "storm")
        note("storm with seed %u pushed %ld events over %d games; %d broken rules", seed, storm_events_pushed,
             games_played, invariant_failures);
    note("shown %ld of %ld composed frames: %s", frames_shown_count, frames_composed_count,
         shown_frames_are());
    note("run_program returns %d", status);
    return status;
}
