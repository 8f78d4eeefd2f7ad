// What the benchmarks share: the screen that bench_main.cpp opens before any
// benchmark runs, with the scene loaded and the sound device open and paused,
// and the fastest-repetition statistic that scripts/bench reports.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

struct SDL_Surface;

extern SDL_Surface *bench_screen;

// The fastest of the repetitions, as "_min": on a shared machine the other
// repetitions carry the neighbours' load as well as this program's work.
inline void add_fastest_repetition(benchmark::internal::Benchmark *benchmark_run) {
    benchmark_run->ComputeStatistics("min", [](const std::vector<double> &times) {
        return *std::min_element(times.begin(), times.end());
    });
}
