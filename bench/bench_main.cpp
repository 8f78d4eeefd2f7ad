// The benchmark program's entry point: SDL, the screen, the sound device and
// the scene are brought up once, as the game does at start-up, and then every
// benchmark runs on them.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "bench_support.h"
#include "display/frame.h"
#include "display/layout.h"
#include "sound/clip_player.h"

SDL_Surface *bench_screen = nullptr;

int main(int argc, char **argv) {
    // Headless unless the caller chose a driver: the figures are the
    // program's own work, not a window system's.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;

    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO) < 0) {
        std::fprintf(stderr, "ERROR: Could not initialize SDL: %s\n", SDL_GetError());
        return 1;
    }
    bench_screen = SDL_SetVideoMode(screen_width, screen_height, screen_depth_bits, 0);
    if (bench_screen == nullptr) {
        std::fprintf(stderr, "ERROR: Could not set the video mode: %s\n", SDL_GetError());
        return 1;
    }
    if (!open_audio()) return 1;
    SDL_PauseAudio(1);
    load_scene();

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    free_scene();
    close_audio();
    SDL_Quit();
    return 0;
}
