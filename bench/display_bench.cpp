// The cost of a frame: the copy floor, composing with nothing, a game's and
// every segment lit, a game's with the ghosts, presenting, and loading the
// whole scene.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "bench_support.h"
#include "display/frame.h"
#include "display/ghosts.h"
#include "display/layout.h"
#include "display/segment_groups.h"
#include "game/game.h"
#include "sound/clip_player.h"

namespace {
// The road a typical frame is taken from, and how long the game may run
// before one is found.
constexpr unsigned typical_game_seed = 7;
constexpr int typical_search_ticks = 2000;
constexpr int typical_least_cars = 3;

int lit_count() {
    int lit = 0;
    for (const Segment &segment : SegmentTable) lit += segment.lit != 0;
    return lit;
}

int traffic_count() {
    int cars = 0;
    for (Segment *const *lane : traffic_grid)
        for (int row = 0; row < row_count; ++row) cars += lane[row]->lit != 0;
    return cars;
}

// The lit flags of one tick of a real game still driving with a few cars on
// the road: the car, the spare cars, the digits, the gauge and the stripes.
struct LitFlags {
    int32_t lit[segment_count];
};

LitFlags flags_of_a_game_tick() {
    clear_all(SegmentTable, segment_count);
    std::srand(typical_game_seed);
    GameContext game = {};
    set_up_game(game);
    for (int tick = 0; tick < typical_search_ticks; ++tick) {
        game_tick(game);
        if (game.state == driving && traffic_count() >= typical_least_cars) break;
    }
    // The ticks started clips; the mixing benchmark wants the device paused.
    play_clip(nullptr, 0);
    LitFlags flags;
    for (int i = 0; i < segment_count; ++i) flags.lit[i] = SegmentTable[i].lit;
    return flags;
}

enum class LitSet { nothing, typical, all };

void light(LitSet set) {
    switch (set) {
        case LitSet::nothing:
            clear_all(SegmentTable, segment_count);
            break;
        case LitSet::typical: {
            static const LitFlags typical = flags_of_a_game_tick();
            for (int i = 0; i < segment_count; ++i) SegmentTable[i].lit = typical.lit[i];
            break;
        }
        case LitSet::all:
            light_all(SegmentTable, segment_count);
            break;
    }
}

size_t screen_bytes(const SDL_Surface *surface) { return static_cast<size_t>(surface->pitch) * surface->h; }

// The least a frame must move: the background onto the work surface and the
// work surface onto the screen, as two plain copies.
void BM_FrameFloor(benchmark::State &state) {
    const size_t bytes = screen_bytes(work_surface);
    for (auto _ : state) {
        std::memcpy(work_surface->pixels, background->pixels, bytes);
        std::memcpy(bench_screen->pixels, work_surface->pixels, bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 2 * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_FrameFloor)->Apply(add_fastest_repetition);

// compose_frame alone: the background copy and every lit segment.
void BM_ComposeFrame(benchmark::State &state, LitSet set) {
    light(set);
    // A label rather than a counter: the CSV report wants the same counters
    // on every row.
    state.SetLabel(std::to_string(lit_count()) + " lit");
    for (auto _ : state) {
        compose_frame(work_surface, background, SegmentTable);
        benchmark::ClobberMemory();
    }
    clear_all(SegmentTable, segment_count);
}
BENCHMARK_CAPTURE(BM_ComposeFrame, nothing_lit, LitSet::nothing)->Apply(add_fastest_repetition);
BENCHMARK_CAPTURE(BM_ComposeFrame, typical, LitSet::typical)->Apply(add_fastest_repetition);
BENCHMARK_CAPTURE(BM_ComposeFrame, all_lit, LitSet::all)->Apply(add_fastest_repetition);

// A game's frame with the unlit segments shown faintly: the same copies as
// without them, from the ghost layer made at start-up in place of the
// background.
void BM_ComposeFrameWithGhosts(benchmark::State &state, LitSet set) {
    make_ghost_layer();
    toggle_ghosts();
    light(set);
    state.SetLabel(std::to_string(lit_count()) + " lit");
    for (auto _ : state) {
        compose_frame(work_surface, background, SegmentTable);
        benchmark::ClobberMemory();
    }
    clear_all(SegmentTable, segment_count);
    toggle_ghosts();
    free_ghost_layer();
}
BENCHMARK_CAPTURE(BM_ComposeFrameWithGhosts, typical, LitSet::typical)->Apply(add_fastest_repetition);
BENCHMARK_CAPTURE(BM_ComposeFrameWithGhosts, all_lit, LitSet::all)->Apply(add_fastest_repetition);

// Making the ghost layer, once at start-up: a copy of the background and
// every segment blended faintly into it.
void BM_MakeGhostLayer(benchmark::State &state) {
    for (auto _ : state) {
        make_ghost_layer();
        free_ghost_layer();
    }
}
BENCHMARK(BM_MakeGhostLayer)->Unit(benchmark::kMillisecond)->Apply(add_fastest_repetition);

// The copy to the screen and the whole-screen update.
void BM_PresentFrame(benchmark::State &state) {
    for (auto _ : state) {
        present_frame(bench_screen);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PresentFrame)->Apply(add_fastest_repetition);

// All 48 pictures read from their XPM, converted to the screen's format and
// keyed, the two full-screen surfaces made, and everything released again.
void BM_LoadScene(benchmark::State &state) {
    free_scene();
    for (auto _ : state) {
        load_scene();
        free_scene();
    }
    // The other benchmarks find the scene loaded.
    load_scene();
}
BENCHMARK(BM_LoadScene)->Unit(benchmark::kMillisecond)->Apply(add_fastest_repetition);
}  // namespace
