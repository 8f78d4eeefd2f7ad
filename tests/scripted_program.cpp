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
//   record        like game_over, steering at random, writing every 4th game
//                 frame as a BMP into the frame directory
//   storm N [S]   N random presses and releases of every button (and, on the
//                 desktop, keys and pad moves) over many games, checking the
//                 game's invariants at every frame, then quit. The games are
//                 seeded from S (default 1), and so are the presses, from a
//                 generator of their own: a broken rule is replayed by the
//                 same N and S.
#include <SDL.h>

#include <cstdarg>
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
#include "platform/scripted.h"
#include "screen_rules.h"
#include "shell/program.h"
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
int surfaces_held = 0;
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
                                      SDLK_PLUS, SDLK_MINUS, SDLK_x, SDLK_ESCAPE, SDLK_q};
        const int choices = in_game ? 11 : 9;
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
        note("broken at game %d frame %d (game seed %u): %s", games_played, frames_in_phase, scripted_game_seed(),
             rule.c_str());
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
    if (frames_in_phase != 3) return;
    if (attract_visits == 1) {
        push_button_down(button_start);
        push_button_up(button_start);
    } else {
        push_button_down(scenario == "abandon" ? button_quit : button_select);
    }
}

void on_game_frame() {
    // One extra tick per frame plays the game as fast as it can be drawn.
    push_tick();
    if (scenario == "storm") {
        if (frames_in_phase == 1) score_at_last_frame = 0;
        check_invariants();
        push_storm(true);
        return;
    }
    if (frames_in_phase == 1) note("game starts with %d segments lit, score %s", lit_count(), read_score_digits().c_str());
    if (scenario == "abandon" && frames_in_phase == 200) push_button_down(button_quit);
    if (scenario == "close_window" && frames_in_phase == 200) push_quit();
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
    if (event.type == SDL_KEYDOWN) return event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_q;
    return event.type == SDL_JOYBUTTONDOWN;
}

void take_out_title_quits() {
    SDL_Event queued[128];
    const int count = SDL_PeepEvents(queued, 128, SDL_GETEVENT, SDL_ALLEVENTS);
    for (int i = 0; i < count; ++i)
        if (!quits_the_title(queued[i])) SDL_PushEvent(&queued[i]);
}

void on_frame_presented(SDL_Surface *) {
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
        note("close_audio");
        break;
    case ShutdownStep::handing_back:
        note("hand back");
        break;
    }
}
}  // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s game_over|abandon|close_window|record [frame directory]|storm N [seed]\n",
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
    scripted_run = {seed, on_frame_presented, on_loop_entered, on_loop_left, on_shutdown_step};
    const int status = run_program();
    if (scenario == "storm")
        note("storm with seed %u pushed %ld events over %d games; %d broken rules", seed, storm_events_pushed,
             games_played, invariant_failures);
    note("run_program returns %d", status);
    return status;
}
