// Reading sound as the game plays it: signed 16-bit samples, little-endian,
// whatever order the machine running the tests keeps its numbers in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The sample at index (counted in samples, not bytes) of a buffer of bytes.
int sample_at(const std::uint8_t *bytes, std::size_t index);

// Every whole sample of byte_count bytes; an odd last byte is left out.
std::vector<int> samples_of(const std::uint8_t *bytes, std::size_t byte_count);
