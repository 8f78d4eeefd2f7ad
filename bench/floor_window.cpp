// The floor under the desktop window's figures: a bare SDL 1.2 program with
// the game's window (320x240 at 16 bits, scaled three times, sharp) and its
// sound device (44.1 kHz mono 16-bit, 128-sample buffers, held paused, as on
// the title), that wakes on a periodic timer and, on the ticks it presents,
// fills the screen and hands the whole of it over. It composes nothing and
// plays nothing: what it costs, any program that shows such frames costs.
//
// Usage: lcdrive_floor_window PERIOD_MS every|changes
//   every    every tick is presented, as the game did before it left out
//            unchanged frames
//   changes  3 ticks in 8 are presented, about as many as change the
//            picture in a game
// Runs until it is closed or sent SIGTERM.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
constexpr int screen_width = 320;
constexpr int screen_height = 240;
constexpr int screen_depth_bits = 16;
constexpr int sample_rate_hz = 44100;
constexpr Uint16 buffer_samples = 128;
// Of every 8 ticks, those presented in the "changes" mode.
constexpr unsigned changed_ticks_mask = 0b00100101;

Uint32 push_tick(Uint32 interval_ms, void *) {
    SDL_Event tick = {};
    tick.type = SDL_USEREVENT;
    SDL_PushEvent(&tick);
    return interval_ms;
}

void silence(void *, Uint8 *stream, int length) { std::memset(stream, 0, static_cast<size_t>(length)); }

// Two colours in turn, so that every presented frame differs from the last.
void fill_frame(SDL_Surface *screen, unsigned frame) {
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0x60, frame % 2 ? 0x70 : 0x68, 0x50));
}
}  // namespace

int main(int argc, char **argv) {
    if (argc != 3 || std::atoi(argv[1]) <= 0 ||
        (std::strcmp(argv[2], "every") != 0 && std::strcmp(argv[2], "changes") != 0)) {
        std::fprintf(stderr, "usage: %s PERIOD_MS every|changes\n", argv[0]);
        return 2;
    }
    const auto period_ms = static_cast<Uint32>(std::atoi(argv[1]));
    const bool every_tick = std::strcmp(argv[2], "every") == 0;
    // The settings the desktop binding makes before SDL starts.
    setenv("SDL12COMPAT_WINDOW_SCALING", "3", 0);
    setenv("SDL12COMPAT_SCALE_METHOD", "nearest", 0);
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO | SDL_INIT_AUDIO) < 0) return 1;
    std::atexit(SDL_Quit);
    SDL_Surface *screen = SDL_SetVideoMode(screen_width, screen_height, screen_depth_bits, 0);
    if (screen == nullptr) return 1;
    SDL_WM_SetCaption("lcdrive floor", "lcdrive floor");
    SDL_AudioSpec wanted = {};
    wanted.freq = sample_rate_hz;
    wanted.format = AUDIO_S16LSB;
    wanted.channels = 1;
    wanted.samples = buffer_samples;
    wanted.callback = silence;
    if (SDL_OpenAudio(&wanted, nullptr) == 0) SDL_PauseAudio(1);
    SDL_AddTimer(period_ms, push_tick, nullptr);

    unsigned tick = 0, presented = 0;
    SDL_Event event;
    while (SDL_WaitEvent(&event) == 1) {
        if (event.type == SDL_QUIT) break;
        if (event.type != SDL_USEREVENT) continue;
        const bool present = every_tick || ((changed_ticks_mask >> (tick++ % 8)) & 1u) != 0;
        if (!present) continue;
        fill_frame(screen, presented++);
        SDL_UpdateRect(screen, 0, 0, 0, 0);
    }
    SDL_CloseAudio();
    return 0;
}
