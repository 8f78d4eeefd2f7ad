// Signed 16-bit little-endian samples read from bytes.
#include "samples.h"

// Joins two bytes, low one first, then reads the bits as signed: 0xFE, 0xFF make 0xFFFE, which is
// -2.
int sample_at(const std::uint8_t *bytes, std::size_t index) {
    const auto bits = static_cast<std::uint16_t>(bytes[2 * index] | bytes[2 * index + 1] << 8);
    return static_cast<std::int16_t>(bits);
}

std::vector<int> samples_of(const std::uint8_t *bytes, std::size_t byte_count) {
    std::vector<int> samples;
    // Five bytes give two samples.
    for (std::size_t index = 0; 2 * index + 1 < byte_count; ++index)
        samples.push_back(sample_at(bytes, index));
    return samples;
}
