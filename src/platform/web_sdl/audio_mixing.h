// Mixing signed 16-bit samples at a volume, as SDL_MixAudio does for the
// game's device format; the browser's SDL has no mixing function. Plain C++,
// so the desktop tests check it too.
#pragma once

#include <cstdint>

// SDL's volume scale: 128 plays a clip at its stored level, 0 adds nothing.
constexpr int mix_max_volume = 128;

// Adds `length_bytes` bytes of signed 16-bit little-endian samples from
// `source` into `destination`, each scaled by volume / 128 (rounded toward
// zero) and the sum clipped to -32768..32767. Volumes outside 0..128 are
// taken as the nearest end; an odd last byte is left alone.
void mix_s16le_samples(std::uint8_t *destination, const std::uint8_t *source, std::uint32_t length_bytes,
                       int volume);
