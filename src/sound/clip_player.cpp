// One clip at a time, mixed by SDL's audio thread; the device is unpaused
// exactly while a clip plays.
#include "sound/clip_player.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

ClipPlayer clip_player = {nullptr, 0, 0, {1}, {false}};

namespace {
constexpr int sample_rate_hz = 44100;
constexpr uint32_t player_step_bytes = player_step_samples * 2;  // mono 16-bit
constexpr int loudest_divisor = 1;
constexpr int quietest_divisor = 128;

// Main thread only: set while SDL's device is open and its audio thread runs.
bool device_open = false;
AudioDeviceFormat device_format = {};
Uint16 device_buffer_samples = player_step_samples;
// Set before the device opens, read by the audio thread: the bytes mixed as
// one step, 0 for the whole buffer.
uint32_t mixing_step_bytes = 0;

// One step of the playing clip into `step`: the rule of the 128-sample
// player. The clip stops early, leaving its last one to two steps unplayed;
// that rule also keeps every read inside the clip, whatever the step's size.
// False once the clip is over: the device is paused and nothing is mixed.
bool mix_step(Uint8 *step, uint32_t step_bytes) {
    if (clip_player.clip_position + 2 * uint64_t{step_bytes} >= clip_player.clip_length) {
        clip_player.clip_position = 0;
        SDL_PauseAudio(1);
        return false;
    }
    if (!clip_player.muted.load())
        SDL_MixAudio(step, clip_player.clip_data + clip_player.clip_position, step_bytes,
                     SDL_MIX_MAXVOLUME / clip_player.volume_divisor.load());
    clip_player.clip_position += step_bytes;
    return true;
}
}  // namespace

void set_device_buffer_samples(uint16_t samples) {
    device_buffer_samples = samples;
    mixing_step_bytes = samples > player_step_samples ? player_step_bytes : 0;
}

AudioOpening open_audio_quietly() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) return AudioOpening::subsystem_refused;
    SDL_AudioSpec wanted = {};
    wanted.freq = sample_rate_hz;
    wanted.format = AUDIO_S16LSB;
    wanted.channels = 1;
    wanted.samples = device_buffer_samples;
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
    // SDL holds the audio lock and has filled the buffer with silence; a
    // step after the clip's end stays silent.
    if (length <= 0) return;
    const auto buffer_bytes = static_cast<uint32_t>(length);
    const uint32_t step_bytes = mixing_step_bytes == 0 ? buffer_bytes : mixing_step_bytes;
    for (uint32_t done = 0; done < buffer_bytes; done += step_bytes)
        if (!mix_step(buffer + done, std::min(step_bytes, buffer_bytes - done))) return;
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
