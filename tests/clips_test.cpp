// The sound of the two built-in clips, measured on their bytes: the tone's
// wave and clipping, and the tick's level, spread and flatness.
#include "sound/clips.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "samples.h"

namespace {

constexpr int highest_sample = 32767;
constexpr int lowest_sample = -32768;
constexpr double full_scale = 32768.0;
constexpr double two_pi = 6.283185307179586476925286766559;

std::vector<int> samples_of(const Clip &clip) { return ::samples_of(clip.data, clip.length); }

int count_of(const std::vector<int> &samples, int value) {
    return static_cast<int>(std::count(samples.begin(), samples.end(), value));
}

double rms_of(const std::vector<int> &samples) {
    double sum_of_squares = 0;
    for (int sample : samples) sum_of_squares += static_cast<double>(sample) * sample;
    return std::sqrt(sum_of_squares / static_cast<double>(samples.size()));
}

TEST(Clips, LengthsInBytesAndSamples) {
    struct Case {
        const char *name;
        const Clip *clip;
        uint32_t bytes;
    };
    static const Case cases[] = {
        {"tone_clip", &tone_clip, 8820},  // 4410 samples, 100 ms
        {"tick_clip", &tick_clip, 632},   // 316 samples, about 7.2 ms
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.clip->data, nullptr);
        EXPECT_EQ(c.clip->length, c.bytes);
        EXPECT_EQ(samples_of(*c.clip).size(), c.bytes / 2);
    }
}

// --- tone_clip ---

// Two sines at 80 % of full scale, the second at twice the pitch; the stored
// samples may carry a dither of up to 7 on top.
TEST(Clips, ToneFollowsTheTwoSinesWithinTheDither) {
    constexpr double wave_amplitude = 0.8 * full_scale;
    constexpr int most_dither = 7;
    const std::vector<int> samples = samples_of(tone_clip);
    for (size_t n = 0; n < samples.size(); ++n) {
        const double t = two_pi * 1500.0 * static_cast<double>(n + 1) / 44100.0;
        const double wave = wave_amplitude * (std::sin(t) + std::sin(2 * t));
        const double expected = std::min(std::max(wave, double{lowest_sample}), double{highest_sample});
        ASSERT_NEAR(samples[n], expected, most_dither + 0.5) << "sample " << n;
    }
}

TEST(Clips, ToneIsClippedFlatAt690SamplesOnEachLimit) {
    const std::vector<int> samples = samples_of(tone_clip);
    EXPECT_EQ(count_of(samples, highest_sample), 690);
    EXPECT_EQ(count_of(samples, lowest_sample), 690);
}

TEST(Clips, ToneStartsAtHalfScaleAndEndsOnAZeroCrossing) {
    const std::vector<int> samples = samples_of(tone_clip);
    // No fade in: the first sample is already about half of full scale.
    EXPECT_NEAR(samples.front(), 16384, 0.01 * full_scale);
    // The 150th period ends exactly at 100 ms: the last sample is zero, and the
    // wave comes up to it from below.
    EXPECT_NEAR(samples.back(), 0, 8);
    EXPECT_LT(samples[samples.size() - 2], -8000);
}

// --- tick_clip ---

TEST(Clips, TickIsNoiseNearFullLevel) {
    const std::vector<int> samples = samples_of(tick_clip);
    // Uniform over the whole range would give 32768 / sqrt(3), about 18900;
    // this burst is a little quieter, about 5 dB below full scale.
    EXPECT_NEAR(rms_of(samples), 18450, 150);
    const auto [lowest, highest] = std::minmax_element(samples.begin(), samples.end());
    // Peaks within 0.3 % of full scale, but neither limit itself.
    EXPECT_GE(*highest, highest_sample - 0.003 * full_scale);
    EXPECT_LE(*lowest, lowest_sample + 0.003 * full_scale);
    EXPECT_EQ(count_of(samples, highest_sample), 0);
    EXPECT_EQ(count_of(samples, lowest_sample), 0);
}

TEST(Clips, TickIsSpreadEvenlyOverTheRange) {
    // Eight equal bins; the chi-square statistic with 7 degrees of freedom
    // stays below 24.3 for all but one uniform sample in a thousand.
    constexpr int bin_count = 8;
    const std::vector<int> samples = samples_of(tick_clip);
    int bins[bin_count] = {};
    for (int sample : samples) ++bins[(sample - lowest_sample) * bin_count / 65536];
    const double expected = static_cast<double>(samples.size()) / bin_count;
    double chi_square = 0;
    for (int count : bins) chi_square += (count - expected) * (count - expected) / expected;
    EXPECT_LT(chi_square, 24.3);
}

TEST(Clips, TickSpectrumIsFlat) {
    // The power of a plain DFT summed over the low, middle and high thirds of
    // the frequencies up to 22050 Hz: white noise puts about the same in each.
    const std::vector<int> samples = samples_of(tick_clip);
    const int count = static_cast<int>(samples.size());
    const int highest_bin = count / 2;
    double band_power[3] = {};
    for (int bin = 1; bin <= highest_bin; ++bin) {
        double real = 0;
        double imaginary = 0;
        for (int n = 0; n < count; ++n) {
            const double angle = two_pi * bin * n / count;
            real += samples[n] * std::cos(angle);
            imaginary -= samples[n] * std::sin(angle);
        }
        band_power[(bin - 1) * 3 / highest_bin] += real * real + imaginary * imaginary;
    }
    const auto [weakest, strongest] = std::minmax_element(std::begin(band_power), std::end(band_power));
    EXPECT_LT(*strongest / *weakest, 1.5)
        << "low " << band_power[0] << ", middle " << band_power[1] << ", high " << band_power[2];
}

TEST(Clips, TickSamplesAreUncorrelated) {
    // For independent samples the normalised autocorrelation at any lag is
    // about 0 give or take 1 / sqrt(316), so 0.2 is far out.
    const std::vector<int> samples = samples_of(tick_clip);
    double energy = 0;
    for (int sample : samples) energy += static_cast<double>(sample) * sample;
    for (size_t lag = 1; lag <= 32; ++lag) {
        double correlation = 0;
        for (size_t n = 0; n + lag < samples.size(); ++n)
            correlation += static_cast<double>(samples[n]) * samples[n + lag];
        EXPECT_LT(std::fabs(correlation / energy), 0.2) << "lag " << lag;
    }
}

}  // namespace
