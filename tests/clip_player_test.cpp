// The clip player's mixing rule, clip switching and volume steps, driven by
// calling mix_callback on buffers the way SDL's audio thread does.
#include "sound/clip_player.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "samples.h"
#include "sound/clips.h"
#include "test_support.h"

namespace {

constexpr int handheld_buffer_bytes = 256;  // 128 mono 16-bit samples
constexpr int loudest_divisor = 1;
constexpr int quietest_divisor = 128;
constexpr int volume_steps = 8;
// No clip here is longer than this many buffers; a loop that passes it has
// missed the end of the clip.
constexpr int buffers_before_giving_up = 1000;

using Bytes = std::vector<uint8_t>;

// One buffer as SDL hands it over: filled with silence, then mixed into.
Bytes mix_one_buffer(int buffer_bytes) {
    Bytes buffer(static_cast<size_t>(buffer_bytes), 0);
    mix_callback(nullptr, buffer.data(), buffer_bytes);
    return buffer;
}

// Feeds buffers until the callback finds the clip over (it sets the position
// back to 0). Returns the buffers that sounded; *over_buffer gets the last one.
std::vector<Bytes> mix_until_over(int buffer_bytes, Bytes *over_buffer = nullptr) {
    std::vector<Bytes> played;
    for (int i = 0; i < buffers_before_giving_up; ++i) {
        Bytes buffer = mix_one_buffer(buffer_bytes);
        if (clip_player.clip_position == 0) {
            if (over_buffer != nullptr) *over_buffer = buffer;
            return played;
        }
        played.push_back(buffer);
    }
    ADD_FAILURE() << "the clip never ended";
    return played;
}

Bytes clip_bytes(const uint8_t *start, uint32_t offset, uint32_t length) {
    return Bytes(start + offset, start + offset + length);
}

bool is_silent(const Bytes &buffer) {
    return std::all_of(buffer.begin(), buffer.end(), [](uint8_t byte) { return byte == 0; });
}

// A copy of some clip bytes that ends right where an inaccessible page
// begins, so a read past the end of the clip crashes the test in any build.
class GuardedClip {
   public:
    GuardedClip(const uint8_t *source, uint32_t length) : length_(length) {
        const size_t page_bytes = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        const size_t readable_bytes = (length + page_bytes - 1) / page_bytes * page_bytes;
        mapping_bytes_ = readable_bytes + page_bytes;
        void *mapping =
            mmap(nullptr, mapping_bytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapping == MAP_FAILED) {
            ADD_FAILURE() << "mmap failed";
            return;
        }
        mapping_ = static_cast<uint8_t *>(mapping);
        mprotect(mapping_ + readable_bytes, page_bytes, PROT_NONE);
        data_ = mapping_ + readable_bytes - length;
        std::memcpy(data_, source, length);
    }
    ~GuardedClip() {
        if (mapping_ != nullptr) munmap(mapping_, mapping_bytes_);
    }
    GuardedClip(const GuardedClip &) = delete;
    GuardedClip &operator=(const GuardedClip &) = delete;

    const uint8_t *data() const { return data_; }
    uint32_t length() const { return length_; }

   private:
    uint8_t *mapping_ = nullptr;
    size_t mapping_bytes_ = 0;
    uint8_t *data_ = nullptr;
    uint32_t length_;
};

class ClipPlayerTest : public ::testing::Test {
   protected:
    // No device is open: play_clip only sets the player's state, and the
    // test is the audio thread.
    void SetUp() override { reset_player(); }
    void TearDown() override { reset_player(); }

    static void reset_player() {
        set_device_buffer_samples(player_step_samples);
        forget_clips_started();
        clip_player.volume_divisor.store(loudest_divisor);
        clip_player.muted.store(false);
    }
};

// Muted, a clip takes as many buffers as heard and ends on the same one, but
// every buffer is silence, at any volume step.
TEST_F(ClipPlayerTest, AMutedClipPlaysItsBuffersInSilenceAndEndsWhenAHeardOneWould) {
    for (const Clip *clip : {&tone_clip, &tick_clip}) {
        play_clip(*clip);
        const size_t heard_buffers = mix_until_over(handheld_buffer_bytes).size();
        clip_player.muted.store(true);
        play_clip(*clip);
        const std::vector<Bytes> muted = mix_until_over(handheld_buffer_bytes);
        clip_player.muted.store(false);
        EXPECT_EQ(muted.size(), heard_buffers);
        EXPECT_TRUE(std::all_of(muted.begin(), muted.end(), is_silent)) << "a muted buffer sounded";
    }
}

// The kept volume step: 8 the loudest (divisor 1) to 1 the quietest (128),
// and a step outside that range taken as the nearest end.
TEST_F(ClipPlayerTest, VolumeStepsNameTheEightDivisors) {
    const int divisor_of_step[] = {128, 128, 64, 32, 16, 8, 4, 2, 1, 1};  // steps 0 to 9
    for (int step = 0; step <= 9; ++step) {
        SCOPED_TRACE(step);
        set_volume_step(step);
        EXPECT_EQ(clip_player.volume_divisor.load(), divisor_of_step[step]);
        EXPECT_EQ(volume_step(), step < 1 ? 1 : step > 8 ? 8 : step);
    }
}

TEST_F(ClipPlayerTest, TonePlays33BuffersThenASilentOneEndsIt) {
    play_clip(tone_clip);
    for (uint32_t i = 0; i < 33; ++i) {
        SCOPED_TRACE(i);
        const Bytes buffer = mix_one_buffer(handheld_buffer_bytes);
        // At the loudest step the bytes are the clip's own.
        EXPECT_EQ(buffer, clip_bytes(tone_clip.data, i * handheld_buffer_bytes, handheld_buffer_bytes));
        EXPECT_EQ(clip_player.clip_position, (i + 1) * handheld_buffer_bytes);
    }
    // 8448 bytes played; 372 left is less than two buffers, so the 34th buffer
    // ends the clip and stays silent.
    EXPECT_EQ(clip_player.clip_position, 8448u);
    EXPECT_TRUE(is_silent(mix_one_buffer(handheld_buffer_bytes)));
    EXPECT_EQ(clip_player.clip_position, 0u);
    // The ended clip is kept, only its position goes back.
    EXPECT_EQ(clip_player.clip_data, tone_clip.data);
    EXPECT_EQ(clip_player.clip_length, tone_clip.length);
}

// How many buffers a clip sounds for: it stops while more than one and at
// most two buffers are left. Each clip lies against a guard page, so the
// short clips and the large device buffers also show that nothing is read
// past the end.
TEST_F(ClipPlayerTest, BuffersPlayedForEachClipAndBufferLength) {
    struct Case {
        const char *what;
        const Clip *source;
        uint32_t clip_bytes;
        int buffer_bytes;
        size_t buffers_played;
    };
    static const Case cases[] = {
        {"tone_clip", &tone_clip, 8820, handheld_buffer_bytes, 33},
        {"tick_clip", &tick_clip, 632, handheld_buffer_bytes, 1},
        {"exactly two buffers", &tone_clip, 512, handheld_buffer_bytes, 0},
        {"two buffers and a sample", &tone_clip, 514, handheld_buffer_bytes, 1},
        {"exactly three buffers", &tone_clip, 768, handheld_buffer_bytes, 1},
        {"three buffers and a sample", &tone_clip, 770, handheld_buffer_bytes, 2},
        {"shorter than one buffer", &tick_clip, 100, handheld_buffer_bytes, 0},
        {"one buffer and a sample", &tick_clip, 258, handheld_buffer_bytes, 0},
        {"one sample", &tick_clip, 2, handheld_buffer_bytes, 0},
        {"tone_clip in 1024-byte buffers", &tone_clip, 8820, 1024, 7},
        {"tone_clip in 4096-byte buffers", &tone_clip, 8820, 4096, 1},
        {"tone_clip in 8192-byte buffers", &tone_clip, 8820, 8192, 0},
        {"tone_clip in a buffer larger than itself", &tone_clip, 8820, 16384, 0},
        {"tick_clip in 4096-byte buffers", &tick_clip, 632, 4096, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const GuardedClip clip(c.source->data, c.clip_bytes);
        play_clip(clip.data(), clip.length());
        const std::vector<Bytes> played = mix_until_over(c.buffer_bytes);
        ASSERT_EQ(played.size(), c.buffers_played);
        for (size_t i = 0; i < played.size(); ++i) {
            const auto offset = static_cast<uint32_t>(i * c.buffer_bytes);
            EXPECT_EQ(played[i], clip_bytes(clip.data(), offset, c.buffer_bytes)) << "buffer " << i;
        }
    }
}

TEST_F(ClipPlayerTest, StartingAClipCutsOffThePlayingOne) {
    play_clip(tone_clip);
    for (int i = 0; i < 5; ++i) mix_one_buffer(handheld_buffer_bytes);
    play_clip(tick_clip);
    EXPECT_EQ(clip_player.clip_data, tick_clip.data);
    EXPECT_EQ(clip_player.clip_length, tick_clip.length);
    EXPECT_EQ(clip_player.clip_position, 0u);
    // The very next buffer is the tick's start; when the tick is over nothing
    // of the tone is left to resume.
    EXPECT_EQ(mix_one_buffer(handheld_buffer_bytes), clip_bytes(tick_clip.data, 0, handheld_buffer_bytes));
    EXPECT_TRUE(mix_until_over(handheld_buffer_bytes).empty());
    EXPECT_EQ(clip_player.clip_data, tick_clip.data);
}

TEST_F(ClipPlayerTest, StartingTheSameClipAgainRestartsIt) {
    play_clip(tone_clip);
    for (int i = 0; i < 10; ++i) mix_one_buffer(handheld_buffer_bytes);
    play_clip(tone_clip);
    EXPECT_EQ(clip_player.clip_position, 0u);
    const std::vector<Bytes> played = mix_until_over(handheld_buffer_bytes);
    ASSERT_EQ(played.size(), 33u);
    EXPECT_EQ(played.front(), clip_bytes(tone_clip.data, 0, handheld_buffer_bytes));
}

// A null or empty clip only pauses the device (seen in audio_device_test):
// the clip, its position and the volume stay as they were.
TEST_F(ClipPlayerTest, NoClipLeavesThePlayerAsItWas) {
    play_clip(tone_clip);
    for (int i = 0; i < 3; ++i) mix_one_buffer(handheld_buffer_bytes);
    play_clip(nullptr, tick_clip.length);
    play_clip(tick_clip.data, 0);
    EXPECT_EQ(clip_player.clip_data, tone_clip.data);
    EXPECT_EQ(clip_player.clip_length, tone_clip.length);
    EXPECT_EQ(clip_player.clip_position, 3u * handheld_buffer_bytes);
    EXPECT_EQ(clip_player.volume_divisor.load(), loudest_divisor);
}

TEST_F(ClipPlayerTest, VolumeStepsStopAtEachEnd) {
    volume_up();
    EXPECT_EQ(clip_player.volume_divisor.load(), loudest_divisor) << "louder than the start";
    static const int quieter_divisors[] = {2, 4, 8, 16, 32, 64, 128, 128, 128};
    for (int expected : quieter_divisors) {
        volume_down();
        EXPECT_EQ(clip_player.volume_divisor.load(), expected);
    }
    static const int louder_divisors[] = {64, 32, 16, 8, 4, 2, 1, 1, 1};
    for (int expected : louder_divisors) {
        volume_up();
        EXPECT_EQ(clip_player.volume_divisor.load(), expected);
    }
}

// The tone's peaks at each step, reached with the volume buttons: at the
// loudest they are the 16-bit limits, and each step down halves them.
TEST_F(ClipPlayerTest, EachQuieterStepHalvesTheTone) {
    struct Step {
        int divisor;
        int highest;
        int lowest;
    };
    static const Step steps[] = {
        {1, 32767, -32768},  // mix volume 128: the clip as stored
        {2, 16383, -16384},  // 64
        {4, 8191, -8192},    // 32
        {8, 4095, -4096},    // 16
        {16, 2047, -2048},   // 8
        {32, 1023, -1024},   // 4
        {64, 511, -512},     // 2
        {128, 255, -256},    // 1: the quietest step still sounds
    };
    static_assert(sizeof steps / sizeof steps[0] == volume_steps, "one row per volume step");
    for (const Step &step : steps) {
        SCOPED_TRACE(step.divisor);
        ASSERT_EQ(clip_player.volume_divisor.load(), step.divisor);
        play_clip(tone_clip);
        int highest = 0;
        int lowest = 0;
        for (const Bytes &buffer : mix_until_over(handheld_buffer_bytes)) {
            for (size_t i = 0; i < buffer.size() / 2; ++i) {
                highest = std::max(highest, sample_at(buffer.data(), i));
                lowest = std::min(lowest, sample_at(buffer.data(), i));
            }
        }
        EXPECT_EQ(highest, step.highest);
        EXPECT_EQ(lowest, step.lowest);
        volume_down();
    }
}

TEST_F(ClipPlayerTest, SilenceStaysSilentAtEveryVolume) {
    static const Bytes silent_clip(2048, 0);
    for (int step = 0; step < volume_steps; ++step) {
        SCOPED_TRACE(clip_player.volume_divisor.load());
        // Before any clip: the callback mixes nothing.
        forget_clips_started();
        EXPECT_TRUE(is_silent(mix_one_buffer(handheld_buffer_bytes)));
        // A clip of silence stays silence when scaled.
        play_clip(silent_clip.data(), static_cast<uint32_t>(silent_clip.size()));
        for (const Bytes &buffer : mix_until_over(handheld_buffer_bytes)) EXPECT_TRUE(is_silent(buffer));
        // The buffer that ends a clip is silent too.
        play_clip(tone_clip);
        Bytes over_buffer;
        mix_until_over(handheld_buffer_bytes, &over_buffer);
        EXPECT_TRUE(is_silent(over_buffer));
        volume_down();
    }
    EXPECT_EQ(clip_player.volume_divisor.load(), quietest_divisor);
}

// What the main thread does at one moment of the sound's time: start a clip,
// or set the volume step or the mute first (0 and -1 leave them).
struct SoundChange {
    int at_sample;
    const Clip *clip;
    int volume_step;
    int muted;
};

// The sound a device of `buffer_samples` makes of the changes over
// `total_samples`, as its audio thread would: the main thread makes a change
// under the audio lock, so the change is seen by the first buffer the thread
// mixes after it, the one starting at or after `at_sample` rounded up to
// `takes_effect_every` samples. While paused (no clip, or the clip over)
// the device mixes nothing and sounds silence. It starts at the loudest
// step, heard, with no clip.
std::vector<int> sound_of(const std::vector<SoundChange> &changes, int buffer_samples, int takes_effect_every,
                          int total_samples) {
    forget_clips_started();
    set_volume_step(volume_steps);
    clip_player.muted.store(false);
    set_device_buffer_samples(static_cast<uint16_t>(buffer_samples));
    std::vector<int> heard;
    size_t next = 0;
    bool playing = false;
    for (int start = 0; start < total_samples; start += buffer_samples) {
        for (; next < changes.size(); ++next) {
            const SoundChange &change = changes[next];
            const int effect =
                (change.at_sample + takes_effect_every - 1) / takes_effect_every * takes_effect_every;
            if (effect > start) break;
            if (change.volume_step != 0) set_volume_step(change.volume_step);
            if (change.muted >= 0) clip_player.muted.store(change.muted != 0);
            if (change.clip != nullptr) {
                play_clip(*change.clip);
                playing = true;
            }
        }
        Bytes buffer(static_cast<size_t>(buffer_samples) * 2, 0);
        if (playing) {
            mix_callback(nullptr, buffer.data(), static_cast<int>(buffer.size()));
            // A callback that mixed a step has moved the position on; back at
            // 0 the clip is over, and the device paused itself.
            playing = clip_player.clip_position != 0;
        }
        for (int i = 0; i < buffer_samples; ++i)
            heard.push_back(sample_at(buffer.data(), static_cast<size_t>(i)));
    }
    return heard;
}

// A desktop's larger device buffer is mixed as 128-sample steps: it sounds
// exactly what the 128-sample player sounds, sample for sample, for the same
// clips, at every volume step and muted, and each clip in whole 128-sample
// steps that stop one to two steps before its end. The one difference is when
// a clip the main thread starts is first heard: at the next device buffer,
// so up to one larger buffer later, and a clip it cuts off plays on until then.
TEST_F(ClipPlayerTest, ALargerDeviceBufferSoundsWhatTheStepsOfTheHandheldsSound) {
    struct Case {
        const char *name;
        std::vector<SoundChange> changes;
    };
    const std::vector<Case> cases = {
        {"the tone from the start", {{0, &tone_clip, 0, -1}}},
        {"a click started inside a buffer", {{300, &tick_clip, 0, -1}}},
        {"the tone cut off by a click, then a quieter tone",
         {{50, &tone_clip, 0, -1},
          {2000, &tick_clip, 0, -1},
          {8000, nullptr, 3, -1},
          {9000, &tone_clip, 0, -1}}},
        {"muted, then heard again",
         {{700, &tone_clip, 0, 1}, {6000, &tick_clip, 0, 0}, {7100, &tone_clip, 0, -1}}},
        {"the tone at each volume step",
         {{0, &tone_clip, 1, -1},
          {5000, &tone_clip, 2, -1},
          {10100, &tone_clip, 3, -1},
          {15000, &tone_clip, 4, -1},
          {20500, &tone_clip, 5, -1},
          {25000, &tone_clip, 6, -1},
          {30000, &tone_clip, 7, -1},
          {35050, &tone_clip, 8, -1}}},
        {"clicks on every tick",
         {{0, &tick_clip, 0, -1}, {1764, &tick_clip, 0, -1}, {3528, &tick_clip, 0, -1}}},
    };
    constexpr int total_samples = 22 * 2048;  // a second: every case is over by then
    for (const int device_samples : {256, 1024, 2048}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + " in buffers of " + std::to_string(device_samples));
            // The 128-sample player, each change taking effect where the
            // larger device sees it.
            const std::vector<int> steps =
                sound_of(c.changes, player_step_samples, device_samples, total_samples);
            const std::vector<int> larger =
                sound_of(c.changes, device_samples, device_samples, total_samples);
            ASSERT_EQ(larger.size(), steps.size());
            for (size_t i = 0; i < steps.size(); ++i) ASSERT_EQ(larger[i], steps[i]) << "sample " << i;
            reset_player();
        }
    }
    // What a single clip sounds, wherever it starts: the same samples for as
    // long, only later.
    for (const Clip *clip : {&tone_clip, &tick_clip}) {
        const std::vector<int> at_once =
            sound_of({{0, clip, 0, -1}}, player_step_samples, player_step_samples, 8192);
        const std::vector<int> later = sound_of({{300, clip, 0, -1}}, 1024, 1024, 8192 + 1024);
        EXPECT_TRUE(std::all_of(later.begin(), later.begin() + 1024, [](int sample) { return sample == 0; }));
        EXPECT_TRUE(std::equal(at_once.begin(), at_once.end(), later.begin() + 1024));
        reset_player();
    }
}

}  // namespace
