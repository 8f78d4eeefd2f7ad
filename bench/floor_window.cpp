// The floors under the desktop window's figures: a bare SDL 1.2 program with
// the game's window (320x240 at 16 bits, scaled three times, sharp) and its
// sound device (44.1 kHz mono 16-bit, 128-sample buffers), that wakes on a
// periodic timer and, on the ticks it presents, fills the screen and hands
// the whole of it over. It composes nothing and mixes nothing: what it costs,
// any program that shows such frames and runs such a sound device costs.
//
// Usage: lcdrive_floor_window PERIOD_MS every
//        lcdrive_floor_window PERIOD_MS RECORDING title|game
//   every      every tick is presented and the sound device is held paused,
//              as the game did before it left out unchanged frames: the
//              every-tick floor
//   RECORDING  what a game did on each tick (bench/played_program.cpp
//              writes it), replayed round and round from the title's or the
//              games' ticks: a frame is presented on the ticks where the
//              program handed one over, and the sound device runs where the
//              program's ran, for each clip it started, as long as the
//              program's 128-sample player plays it (silence): the fair
//              floor, what a careful simple program must do
// Runs until it is closed or sent SIGTERM.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {
constexpr int screen_width = 320;
constexpr int screen_height = 240;
constexpr int screen_depth_bits = 16;
constexpr int sample_rate_hz = 44100;
constexpr Uint16 buffer_samples = 128;

// The clip being "played": its length and how far the device has gone, in
// bytes, changed under the audio lock as the game's player does.
Uint32 clip_length = 0;
Uint32 clip_position = 0;

Uint32 push_tick(Uint32 interval_ms, void *) {
    SDL_Event tick = {};
    tick.type = SDL_USEREVENT;
    SDL_PushEvent(&tick);
    return interval_ms;
}

// Silence, for as many buffers as the game's player plays of the clip: it
// stops one to two buffers before the clip's end, and pauses the device.
void play_silence(void *, Uint8 *stream, int length) {
    std::memset(stream, 0, static_cast<size_t>(length));
    if (clip_position + 2 * static_cast<Uint32>(length) >= clip_length) {
        clip_position = 0;
        SDL_PauseAudio(1);
        return;
    }
    clip_position += static_cast<Uint32>(length);
}

void start_clip(Uint32 length) {
    SDL_PauseAudio(1);
    SDL_LockAudio();
    clip_length = length;
    clip_position = 0;
    SDL_UnlockAudio();
    SDL_PauseAudio(0);
}

// Two colours in turn, so that every presented frame differs from the last.
void fill_frame(SDL_Surface *screen, unsigned frame) {
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0x60, frame % 2 ? 0x70 : 0x68, 0x50));
}

struct Replay {
    std::string frames;                   // '1' presented, '0' left out
    std::multimap<size_t, Uint32> clips;  // tick, length in bytes
};

bool read_replay(const char *path, const std::string &kind, Replay &replay) {
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream words(line);
        std::string name;
        words >> name;
        if (name == kind + "-frames") words >> replay.frames;
        if (name != kind + "-clips") continue;
        std::string clip;
        while (words >> clip) {
            const auto colon = clip.find(':');
            if (colon == std::string::npos) return false;
            replay.clips.emplace(std::stoul(clip.substr(0, colon)),
                                 static_cast<Uint32>(std::stoul(clip.substr(colon + 1))));
        }
    }
    return !replay.frames.empty();
}
}  // namespace

int main(int argc, char **argv) {
    const bool every_tick = argc == 3 && std::strcmp(argv[2], "every") == 0;
    Replay replay;
    if ((argc != 3 && argc != 4) || std::atoi(argv[1]) <= 0 || (argc == 3 && !every_tick) ||
        (argc == 4 && std::strcmp(argv[3], "title") != 0 && std::strcmp(argv[3], "game") != 0)) {
        std::fprintf(stderr, "usage: %s PERIOD_MS every | PERIOD_MS RECORDING title|game\n", argv[0]);
        return 2;
    }
    if (argc == 4 && !read_replay(argv[2], argv[3], replay)) {
        std::fprintf(stderr, "%s: no %s ticks in %s\n", argv[0], argv[3], argv[2]);
        return 2;
    }
    const auto period_ms = static_cast<Uint32>(std::atoi(argv[1]));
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
    wanted.callback = play_silence;
    const bool sound = SDL_OpenAudio(&wanted, nullptr) == 0;
    if (sound) SDL_PauseAudio(1);
    SDL_AddTimer(period_ms, push_tick, nullptr);

    size_t tick = 0;
    unsigned presented = 0;
    SDL_Event event;
    while (SDL_WaitEvent(&event) == 1) {
        if (event.type == SDL_QUIT) break;
        if (event.type != SDL_USEREVENT) continue;
        const size_t at = every_tick ? 0 : tick++ % replay.frames.size();
        if (every_tick || replay.frames[at] == '1') {
            fill_frame(screen, presented++);
            SDL_UpdateRect(screen, 0, 0, 0, 0);
        }
        if (every_tick || !sound) continue;
        const auto [first, last] = replay.clips.equal_range(at);
        for (auto clip = first; clip != last; ++clip) start_clip(clip->second);
    }
    if (sound) SDL_CloseAudio();
    return 0;
}
