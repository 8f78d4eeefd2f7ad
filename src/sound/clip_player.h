// The single-voice player of the built-in clips, and the volume setting.
#pragma once

#include <atomic>
#include <cstdint>

// A built-in PCM clip: signed 16-bit little-endian mono samples at 44100 Hz.
struct Clip {
    const uint8_t *data;
    uint32_t length;  // in bytes
};

// Shared with SDL's audio thread: the clip fields change only under the audio
// lock; the volume and the mute are read once per buffer without it.
struct ClipPlayer {
    const uint8_t *clip_data;
    uint32_t clip_length;
    uint32_t clip_position;
    std::atomic<int> volume_divisor;  // 1, 2, 4 ... 128; never 0
    // Muted, a clip plays through its buffers as ever, mixing nothing: it
    // starts and ends when it would be heard. Only the desktop and the
    // browser mute.
    std::atomic<bool> muted;
};

extern ClipPlayer clip_player;

// How opening the sound device went.
enum class AudioOpening {
    opened,             // the device is open, paused
    subsystem_refused,  // SDL's audio subsystem would not start
    device_refused,     // the subsystem started, the device would not open
};

// The player's step: every clip plays in whole steps of 128 samples (2.9 ms)
// and stops while one to two steps of it are left, the handheld's device
// buffer being one step.
constexpr uint16_t player_step_samples = 128;
// Main thread, before the device opens: the device buffer to ask for, in
// samples. At player_step_samples (the start, and the handheld) each buffer
// the device hands over is mixed whole, as one step. A larger one (a desktop
// asks for 1024: its audio thread wakes an eighth as often) is mixed as steps
// of player_step_samples, each exactly as the 128-sample device plays it, so
// what is heard is the same; only a clip started by the main thread begins at
// the next device buffer rather than the next step.
void set_device_buffer_samples(uint16_t samples);

// Main thread, once at start-up: opens the sound device, paused, and writes
// nothing. On a refusal SDL_GetError says why, and the player goes on without
// a device: clips are started and cut off as ever, and never heard.
AudioOpening open_audio_quietly();
// The same, for a start-up that hands back on a failure: true when the device
// is open, false after the failed step's "ERROR:" line on standard output.
bool open_audio();
// Main thread: whether the sound device is open. Nothing may take SDL's audio
// lock or pause the device while it is not.
bool audio_device_open();
// The format SDL's sound device reported when it opened, in plain numbers:
// the game includes this header and names no SDL type.
struct AudioDeviceFormat {
    int frequency;
    uint16_t sample_format;  // SDL's AUDIO_* value
    uint8_t channels;
    uint16_t samples;  // per buffer
};
// Main thread: the format SDL's device reported when it last opened, all
// zero before. The mixing writes mono 16-bit little-endian samples at
// 44100 Hz and counts on the device playing exactly that.
AudioDeviceFormat audio_device_format();
// Main thread, at shutdown: pauses, then closes the device, if it is open.
void close_audio();
// Main thread: cuts off the playing clip and starts this one from its start.
// A null start or a length of 0 only silences. Without a device only the
// player's state changes.
void play_clip(const uint8_t *start, uint32_t length);
inline void play_clip(const Clip &clip) { play_clip(clip.data, clip.length); }
// Main thread: one volume step louder or quieter, stopping at the ends.
void volume_up();
void volume_down();
// The volume's steps, 1 the quietest to volume_step_count the loudest (the
// divisors 128 down to 1).
constexpr int volume_step_count = 8;
// The volume as one of those steps, and back: a step out of that range is
// taken as the nearest end.
int volume_step();
void set_volume_step(int step);
// SDL's audio thread, once per buffer while the device is unpaused: a step
// of the playing clip, or steps of player_step_samples while the device
// buffer asked for is larger.
void mix_callback(void *user_data, uint8_t *buffer, int length);
