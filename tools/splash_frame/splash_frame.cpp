// splash_frame: composes the start-up splash (every segment lit) exactly as
// the game does, on SDL's dummy video driver, and writes the screen's
// 320x240 5-6-5 pixels, so that the browser edition's test can compare the
// frame on its canvas with this one pixel for pixel.
//
//   splash_frame <output file>
//
// The file holds the pixels row by row, two bytes each, low byte first. The
// frame's 64-bit FNV-1a digest over those bytes, as tests/frame_digest_test.cpp
// computes it, goes to standard output.
#include <SDL.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "display/frame.h"
#include "display/layout.h"

namespace {
constexpr std::uint64_t fnv_offset_basis = 0xcbf29ce484222325u;
constexpr std::uint64_t fnv_prime = 0x100000001b3u;
}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: splash_frame <output file>\n");
        return 2;
    }
    // Only the pixels matter: no window is opened.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO) < 0) {
        std::fprintf(stderr, "splash_frame: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Surface *screen = SDL_SetVideoMode(screen_width, screen_height, screen_depth_bits, 0);
    if (screen == nullptr || screen->format->BytesPerPixel != 2) {
        std::fprintf(stderr, "splash_frame: no 16-bit screen: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    load_scene();
    light_all(SegmentTable, segment_count);
    compose_frame(work_surface, background, SegmentTable);
    present_frame(screen);

    std::FILE *out = std::fopen(argv[1], "wb");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    std::uint64_t digest = fnv_offset_basis;
    SDL_LockSurface(screen);
    for (int y = 0; y < screen_height; ++y) {
        const auto *row =
            reinterpret_cast<const Uint16 *>(static_cast<const Uint8 *>(screen->pixels) + y * screen->pitch);
        for (int x = 0; x < screen_width; ++x) {
            const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(row[x] & 0xFF),
                                           static_cast<std::uint8_t>(row[x] >> 8)};
            std::fwrite(bytes, 1, 2, out);
            for (std::uint8_t byte : bytes) digest = (digest ^ byte) * fnv_prime;
        }
    }
    SDL_UnlockSurface(screen);
    const bool written = std::fclose(out) == 0;
    free_scene();
    SDL_Quit();
    if (!written) {
        std::perror(argv[1]);
        return 1;
    }
    std::printf("0x%016" PRIx64 "\n", digest);
    return 0;
}
