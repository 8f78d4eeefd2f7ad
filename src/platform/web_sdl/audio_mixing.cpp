// Volume scaling and clipped addition of 16-bit samples.
#include "platform/web_sdl/audio_mixing.h"

#include <algorithm>

namespace {
constexpr int sample_min = -32768;
constexpr int sample_max = 32767;

int read_sample(const std::uint8_t *bytes) {
    // Joins the bytes low first, then narrows to signed 16 bits so that the sign survives: 0x00,
    // 0x80 reads as -32768. Going byte by byte asks no alignment of the buffer.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8)));
}

void write_sample(std::uint8_t *bytes, int sample) {
    const auto bits = static_cast<std::uint16_t>(static_cast<std::int16_t>(sample));
    bytes[0] = static_cast<std::uint8_t>(bits & 0xFF);
    bytes[1] = static_cast<std::uint8_t>(bits >> 8);
}
}  // namespace

void mix_s16le_samples(std::uint8_t *destination, const std::uint8_t *source, std::uint32_t length_bytes,
                       int volume) {
    volume = std::clamp(volume, 0, mix_max_volume);
    if (volume == 0) return;
    for (std::uint32_t at = 0; at + 1 < length_bytes; at += 2) {
        // Multiplying before dividing keeps the precision: -3 at volume 64 is -192 / 128 = -1. The
        // product stays within 32768 * 128, well inside an int.
        const int scaled = read_sample(source + at) * volume / mix_max_volume;
        write_sample(destination + at,
                     std::clamp(read_sample(destination + at) + scaled, sample_min, sample_max));
    }
}
