// The cost of one game tick's rules, with nothing drawn.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench_support.h"
#include "display/segment_table.h"
#include "game/game.h"
#include "sound/clip_player.h"

namespace {
constexpr unsigned tick_bench_seed = 11;

void start_game(GameContext &game) {
    clear_all(SegmentTable, segment_count);
    set_up_game(game);
}

// game_tick in the driving state, as the game loop calls it every 40 ms after
// presenting the frame: both cadences, the traffic, the fuel, the tick sound
// and the score digits. A game that leaves driving (a crash, the fuel out)
// starts again outside the timing.
void BM_DrivingTick(benchmark::State &state) {
    std::srand(tick_bench_seed);
    GameContext game = {};
    start_game(game);
    for (auto _ : state) {
        game_tick(game);
        if (game.state != driving) {
            state.PauseTiming();
            start_game(game);
            state.ResumeTiming();
        }
    }
    play_clip(nullptr, 0);
    clear_all(SegmentTable, segment_count);
}
BENCHMARK(BM_DrivingTick)->Apply(add_fastest_repetition);
}  // namespace
