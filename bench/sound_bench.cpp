// The cost of one buffer of sound: the mix callback on the tone.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstring>

#include "bench_support.h"
#include "sound/clip_player.h"
#include "sound/clips.h"

namespace {
// The device's buffer: 128 samples of 16 bits.
constexpr int buffer_bytes = 256;

// One call as SDL's audio thread makes it, on a buffer of silence, always in
// the middle of the tone so that every call mixes. The device stays paused,
// so the audio thread calls nothing meanwhile.
void BM_MixCallback(benchmark::State &state) {
    play_clip(nullptr, 0);
    clip_player.clip_data = tone_clip.data;
    clip_player.clip_length = tone_clip.length;
    clip_player.clip_position = 0;
    uint8_t buffer[buffer_bytes];
    for (auto _ : state) {
        // A clip that would end here starts again; mix_callback would pause.
        if (clip_player.clip_position + 2 * buffer_bytes >= clip_player.clip_length)
            clip_player.clip_position = 0;
        std::memset(buffer, 0, sizeof buffer);
        mix_callback(nullptr, buffer, buffer_bytes);
        benchmark::DoNotOptimize(buffer);
        benchmark::ClobberMemory();
    }
    clip_player.clip_position = 0;
}
BENCHMARK(BM_MixCallback)->Apply(add_fastest_repetition);
}  // namespace
