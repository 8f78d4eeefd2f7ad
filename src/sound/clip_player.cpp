// One clip at a time, mixed by SDL's audio thread; the device is unpaused
// exactly while a clip plays.
#include "sound/clip_player.h"

#include <SDL.h>

#include <cstdio>

ClipPlayer clip_player = {nullptr, 0, 0, {1}, {false}};

namespace {
constexpr int sample_rate_hz = 44100;
constexpr Uint16 buffer_samples = 128;
constexpr int loudest_divisor = 1;
constexpr int quietest_divisor = 128;

// Main thread only: set while SDL's device is open and its audio thread runs.
bool device_open = false;
AudioDeviceFormat device_format = {};
}  // namespace

AudioOpening open_audio_quietly() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) return AudioOpening::subsystem_refused;
    SDL_AudioSpec wanted = {};
    wanted.freq = sample_rate_hz;
    wanted.format = AUDIO_S16LSB;
    wanted.channels = 1;
    wanted.samples = buffer_samples;
    wanted.callback = mix_callback;
    wanted.userdata = nullptr;
    // The mixing does not look at the reply: it counts on exactly this format.
    SDL_AudioSpec obtained;
    if (SDL_OpenAudio(&wanted, &obtained) < 0) return AudioOpening::device_refused;
    device_open = true;
    device_format = {obtained.freq, obtained.format, obtained.channels, obtained.samples};
    return AudioOpening::opened;
}

bool open_audio() {
    switch (open_audio_quietly()) {
        case AudioOpening::opened:
            return true;
        case AudioOpening::subsystem_refused:
            std::puts("ERROR: Unable to initialize audio system.");
            return false;
        case AudioOpening::device_refused:
            std::puts("ERROR: Unable to open audio device.");
            return false;
    }
    return false;
}

bool audio_device_open() { return device_open; }

AudioDeviceFormat audio_device_format() { return device_format; }

void close_audio() {
    if (!device_open) return;
    SDL_PauseAudio(1);
    SDL_CloseAudio();
    device_open = false;
}

void play_clip(const uint8_t *start, uint32_t length) {
    if (!device_open) {
        // No audio thread reads the state, so no lock is needed, and there
        // is no device to pause or unpause.
        if (start == nullptr || length == 0) return;
        clip_player.clip_length = length;
        clip_player.clip_data = start;
        clip_player.clip_position = 0;
        return;
    }
    SDL_PauseAudio(1);
    if (start == nullptr || length == 0) return;
    // The lock also waits for a running mix_callback to return, so the audio
    // thread never sees half of a change.
    SDL_LockAudio();
    clip_player.clip_length = length;
    clip_player.clip_data = start;
    clip_player.clip_position = 0;
    SDL_UnlockAudio();
    SDL_PauseAudio(0);
}

void mix_callback(void *, uint8_t *buffer, int length) {
    // SDL holds the audio lock and has filled the buffer with silence. The clip
    // stops early, leaving its last one to two buffers unplayed; that rule also
    // keeps every read inside the clip, whatever buffer size the device chose.
    if (length <= 0) return;
    const uint64_t buffer_bytes = static_cast<uint64_t>(length);
    if (clip_player.clip_position + 2 * buffer_bytes >= clip_player.clip_length) {
        clip_player.clip_position = 0;
        SDL_PauseAudio(1);
        return;
    }
    if (!clip_player.muted.load())
        SDL_MixAudio(buffer, clip_player.clip_data + clip_player.clip_position, static_cast<Uint32>(length),
                     SDL_MIX_MAXVOLUME / clip_player.volume_divisor.load());
    clip_player.clip_position += static_cast<uint32_t>(length);
}

void volume_up() {
    const int divisor = clip_player.volume_divisor.load();
    if (divisor > loudest_divisor) clip_player.volume_divisor.store(divisor / 2);
}

void volume_down() {
    const int divisor = clip_player.volume_divisor.load();
    if (divisor < quietest_divisor) clip_player.volume_divisor.store(divisor * 2);
}

int volume_step() {
    int step = volume_step_count;
    for (int divisor = loudest_divisor; divisor < clip_player.volume_divisor.load(); divisor *= 2) --step;
    return step;
}

void set_volume_step(int step) {
    int divisor = loudest_divisor;
    for (int quieter = volume_step_count; quieter > step && divisor < quietest_divisor; --quieter)
        divisor *= 2;
    clip_player.volume_divisor.store(divisor);
}
