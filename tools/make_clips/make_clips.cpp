// Computes the game's two sound clips and writes them as the C++ source that
// builds them into the program (assets/sound_clips.cpp).
//
// Usage: make_clips OUTPUT_FILE
//
// The output must come out byte for byte the same on every machine, so the
// noise comes from a generator of our own, the tone's phase is reduced with
// integers before any sine is taken, and the program refuses to write a tone
// whose rounding could depend on the last bit of the host's sin().
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numeric>
#include <string>

namespace {

constexpr int sample_rate_hz = 44100;
constexpr int bytes_per_sample = 2;  // signed 16-bit little-endian, mono
constexpr double highest_sample = 32767.0;
constexpr double lowest_sample = -32768.0;
constexpr double two_pi = 6.283185307179586476925286766559;

// The tone: 100 ms of a 1500 Hz sine plus its 3000 Hz overtone, each at 80 %
// of full scale, so that together they overshoot and the limits cut every
// peak flat into a buzz.
constexpr int tone_pitch_hz = 1500;
constexpr int tone_sample_count = sample_rate_hz / 10;
constexpr double tone_wave_amplitude = 0.8 * 32768.0;
// The wave's phase repeats exactly every tone_phase_samples samples, after
// tone_phase_turns whole turns (147 samples, 5 turns), so sample n sits at
// the exact fraction ((n + 1) * 5 mod 147) / 147 of a turn.
constexpr int tone_phase_step_gcd = std::gcd(tone_pitch_hz, sample_rate_hz);
constexpr int tone_phase_samples = sample_rate_hz / tone_phase_step_gcd;
constexpr int tone_phase_turns = tone_pitch_hz / tone_phase_step_gcd;
// glibc's sin() is within an ulp or so of the truth (about 1e-12 here, after
// scaling); an unrounded sample this close to halfway between two integers
// could round differently with another libm, so the program stops instead.
constexpr double least_safe_distance_from_half = 1e-6;

// The tick: about 7 ms of white noise spread evenly over the 16-bit range.
constexpr int tick_sample_count = 316;
// Seed of the noise: picked from a search over the first 20000 seeds as one
// whose 316 values have an RMS within 10 of 18450, both peaks within 0.2 % of
// full scale, neither limit itself, a mean near zero and a flat spectrum.
constexpr uint32_t tick_noise_seed = 9322;

constexpr int bytes_per_line = 12;

struct SampleBuffer {
    int16_t samples[tone_sample_count];
    int count;
};

// Rounds an unrounded sample to the 16-bit range; false when the result could
// depend on the host's libm.
bool round_sample(double unrounded, int16_t *sample) {
    const double limited = std::fmin(std::fmax(unrounded, lowest_sample), highest_sample);
    const double fraction = limited - std::floor(limited);
    if (fraction != 0.0 && std::fabs(fraction - 0.5) < least_safe_distance_from_half) return false;
    *sample = static_cast<int16_t>(std::lround(limited));
    return true;
}

bool make_tone(SampleBuffer *tone) {
    tone->count = tone_sample_count;
    for (int n = 0; n < tone_sample_count; ++n) {
        const int phase_index = (n + 1) * tone_phase_turns % tone_phase_samples;
        const int overtone_phase_index = 2 * phase_index % tone_phase_samples;
        const double phase = two_pi * phase_index / tone_phase_samples;
        const double overtone_phase = two_pi * overtone_phase_index / tone_phase_samples;
        const double unrounded = tone_wave_amplitude * (std::sin(phase) + std::sin(overtone_phase));
        if (!round_sample(unrounded, &tone->samples[n])) {
            std::fprintf(stderr, "make_clips: tone sample %d (%.9f) is too close to a rounding step\n", n,
                         unrounded);
            return false;
        }
    }
    return true;
}

// Marsaglia's xorshift32: tiny, and the same numbers everywhere.
uint32_t next_noise(uint32_t *state) {
    uint32_t x = *state;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    *state = x;
    return x;
}

void make_tick(SampleBuffer *tick) {
    tick->count = tick_sample_count;
    uint32_t state = tick_noise_seed;
    for (int n = 0; n < tick_sample_count; ++n) {
        // The top 16 bits are the best of xorshift32; shifted down by half the
        // range they are uniform over every 16-bit value.
        const int32_t offset_value = static_cast<int32_t>(next_noise(&state) >> 16);
        tick->samples[n] = static_cast<int16_t>(offset_value - 32768);
    }
}

void append_byte_array(std::string *text, const char *name, const SampleBuffer &clip) {
    char line[128];
    std::snprintf(line, sizeof line, "const uint8_t %s[%d] = {\n", name, clip.count * bytes_per_sample);
    *text += line;
    const int byte_count = clip.count * bytes_per_sample;
    for (int i = 0; i < byte_count; ++i) {
        const uint16_t bits = static_cast<uint16_t>(clip.samples[i / bytes_per_sample]);
        const unsigned byte = (i % bytes_per_sample == 0) ? (bits & 0xffu) : (bits >> 8);
        if (i % bytes_per_line == 0) *text += "   ";
        std::snprintf(line, sizeof line, " 0x%02x,", byte);
        *text += line;
        if (i % bytes_per_line == bytes_per_line - 1 || i == byte_count - 1) *text += "\n";
    }
    *text += "};\n";
}

std::string clip_source(const SampleBuffer &tone, const SampleBuffer &tick) {
    std::string text =
        "// The game's two sound clips as raw samples: signed 16-bit little-endian,\n"
        "// mono, 44100 Hz. Written by tools/make_clips; change the generator, not this.\n"
        "#include \"sound/clips.h\"\n"
        "\n"
        "// clang-format off\n"
        "namespace {\n"
        "\n"
        "// 4410 samples, 100 ms: 1500 Hz with an equally strong 3000 Hz overtone,\n"
        "// hard-clipped at the 16-bit limits.\n";
    append_byte_array(&text, "tone_bytes", tone);
    text +=
        "\n"
        "// 316 samples, about 7.2 ms: white noise spread evenly over the 16-bit range.\n";
    append_byte_array(&text, "tick_bytes", tick);
    text +=
        "\n"
        "}  // namespace\n"
        "// clang-format on\n"
        "\n"
        "const Clip tone_clip = {tone_bytes, sizeof tone_bytes};\n"
        "const Clip tick_clip = {tick_bytes, sizeof tick_bytes};\n";
    return text;
}

SampleBuffer tone;
SampleBuffer tick;

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_clips OUTPUT_FILE\n");
        return 2;
    }
    if (!make_tone(&tone)) return 1;
    make_tick(&tick);
    const std::string text = clip_source(tone, tick);

    std::FILE *file = std::fopen(argv[1], "wb");
    if (file == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    if (std::fclose(file) != 0 || !written) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
