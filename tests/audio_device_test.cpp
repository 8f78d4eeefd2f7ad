// The clip player on a real SDL sound device: SDL's disk driver runs the audio
// thread and writes what it plays to a file, and a device that cannot start
// makes the start-up failure lines. The tests hold on classic SDL 1.2 (the
// handheld's SDL) and on sdl12-compat over SDL 2 alike.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "samples.h"
#include "sound/clip_player.h"
#include "sound/clips.h"
#include "test_support.h"

namespace {

// The tone plays for 33 buffers of 128 samples before the player stops it.
constexpr size_t tone_samples_played = size_t{33} * 128;
// Far beyond the 100 ms the tone takes, for a slow or busy machine: a limit
// against hanging, not a measure of speed.
constexpr auto device_wait_limit = std::chrono::seconds(30);

// How the disk driver's file holds the player's mono stream. Classic SDL 1.2
// writes the device's buffers as the callback mixed them: mono, sample for
// sample. sdl12-compat (which reports itself as 1.2.50 or later) opens SDL 2's
// device with at least two channels and converts the stream to it through
// floating point: each sample lands on both channels, possibly a step off.
struct DiskFile {
    size_t channels;
    int conversion_steps;
};

DiskFile disk_file_of_this_sdl() {
    const SDL_version *linked = SDL_Linked_Version();
    const bool over_sdl2 = linked->major == 1 && linked->minor == 2 && linked->patch >= 50;
    return over_sdl2 ? DiskFile{2, 2} : DiskFile{1, 0};
}

// Whether this SDL refuses to start its audio subsystem with the driver now
// chosen. SDL 2 under sdl12-compat refuses a driver that does not exist;
// classic SDL 1.2 starts the subsystem without one and refuses only to open
// the device.
bool audio_subsystem_refuses_to_start() {
    const bool refused = SDL_InitSubSystem(SDL_INIT_AUDIO) < 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return refused;
}

std::vector<int> read_samples(const std::string &path) {
    std::vector<uint8_t> bytes;
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return {};
    uint8_t chunk[4096];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    std::fclose(file);
    return samples_of(bytes.data(), bytes.size());
}

// Waits, sleeping, until the audio thread has paused the device at the end of
// a clip; false if it never does.
bool wait_until_paused() {
    const auto deadline = std::chrono::steady_clock::now() + device_wait_limit;
    while (SDL_GetAudioStatus() != SDL_AUDIO_PAUSED) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Each test chooses SDL's audio driver for itself before SDL starts, and
// leaves SDL shut down and the player reset.
class AudioDeviceTest : public ::testing::Test {
   protected:
    void SetUp() override {
        forget_clips_started();
        clip_player.volume_divisor.store(1);
        capture_path_ =
            ::testing::TempDir() + "lcdrive_audio_device_test_" + std::to_string(getpid()) + ".raw";
        std::remove(capture_path_.c_str());
    }
    void TearDown() override {
        set_device_buffer_samples(player_step_samples);
        SDL_Quit();
        std::remove(capture_path_.c_str());
        forget_clips_started();
    }

    void start_sdl_with_audio_driver(const char *driver) {
        setenv("SDL_AUDIODRIVER", driver, 1);
        setenv("SDL_DISKAUDIOFILE", capture_path_.c_str(), 1);
        // A buffer every 3 ms, about the device's own pace (classic SDL's disk
        // driver would wait 150 ms after each).
        setenv("SDL_DISKAUDIODELAY", "3", 1);
        // As at start-up: SDL is running already when open_audio brings up its
        // audio subsystem.
        ASSERT_EQ(SDL_Init(SDL_INIT_TIMER), 0) << SDL_GetError();
    }

    void tone_through_the_device(uint16_t buffer_samples);

    std::string capture_path_;
};

// The handheld's 128-sample device, and the desktop's larger one mixed as
// 128-sample steps: the same tone reaches the device, sample for sample.
TEST_F(AudioDeviceTest, ToneSoundsThroughTheAudioThreadUntilTheDevicePausesItself) {
    for (const uint16_t buffer_samples : {uint16_t{128}, uint16_t{1024}}) {
        SCOPED_TRACE(buffer_samples);
        tone_through_the_device(buffer_samples);
        if (HasFatalFailure()) return;
        SDL_Quit();
        std::remove(capture_path_.c_str());
    }
}

void AudioDeviceTest::tone_through_the_device(uint16_t buffer_samples) {
    set_device_buffer_samples(buffer_samples);
    start_sdl_with_audio_driver("disk");
    ASSERT_TRUE(open_audio());
    EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_PAUSED) << "the device opens paused";
    // Classic SDL's disk driver writes the mixed bytes whatever format it
    // reports, so only its report shows that it plays the stream as mixed.
    const AudioDeviceFormat device = audio_device_format();
    EXPECT_EQ(device.frequency, 44100);
    EXPECT_EQ(device.sample_format, AUDIO_S16LSB);
    EXPECT_EQ(device.channels, 1);
    EXPECT_EQ(device.samples, buffer_samples);

    play_clip(tone_clip);
    ASSERT_TRUE(wait_until_paused()) << "the audio thread never ended the tone";
    SDL_LockAudio();
    const uint32_t position_after_end = clip_player.clip_position;
    SDL_UnlockAudio();
    EXPECT_EQ(position_after_end, 0u);
    close_audio();

    // Silence may come before and after the tone.
    const DiskFile format = disk_file_of_this_sdl();
    const std::vector<int> captured = read_samples(capture_path_);
    ASSERT_EQ(captured.size() % format.channels, 0u);
    std::vector<int> first_channel;
    for (size_t i = 0; i < captured.size(); i += format.channels) {
        for (size_t channel = 1; channel < format.channels; ++channel) {
            ASSERT_EQ(captured[i + channel], captured[i])
                << "frame " << i / format.channels << " is not the same on every channel";
        }
        first_channel.push_back(captured[i]);
    }
    size_t start = 0;
    while (start < first_channel.size() && first_channel[start] == 0) ++start;
    ASSERT_GE(first_channel.size(), start + tone_samples_played) << "the tone did not reach the device whole";
    for (size_t n = 0; n < tone_samples_played; ++n) {
        ASSERT_NEAR(first_channel[start + n], sample_at(tone_clip.data, n), format.conversion_steps)
            << "tone sample " << n;
    }
    for (size_t i = start + tone_samples_played; i < first_channel.size(); ++i) {
        ASSERT_EQ(first_channel[i], 0) << "sound after the tone ended, frame " << i;
    }
}

TEST_F(AudioDeviceTest, NoClipPausesThePlayingDeviceAtOnce) {
    start_sdl_with_audio_driver("disk");
    ASSERT_TRUE(open_audio());
    play_clip(tone_clip);
    play_clip(nullptr, 0);
    EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_PAUSED);
    SDL_LockAudio();
    const uint8_t *data_after_silencing = clip_player.clip_data;
    SDL_UnlockAudio();
    EXPECT_EQ(data_after_silencing, tone_clip.data);
    close_audio();
}

TEST_F(AudioDeviceTest, MissingDriverFailsWithTheStartUpLine) {
    start_sdl_with_audio_driver("nonexistent");
    // Which of the two calls refuses depends on the SDL: ask it first.
    const std::string expected = audio_subsystem_refuses_to_start()
                                     ? "ERROR: Unable to initialize audio system.\n"
                                     : "ERROR: Unable to open audio device.\n";
    ::testing::internal::CaptureStdout();
    const bool opened = open_audio();
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(opened);
    EXPECT_EQ(printed, expected);
}

TEST_F(AudioDeviceTest, DeviceThatCannotOpenFailsWithTheOpenLine) {
    // Every SDL starts the disk driver, and none can open its file in a
    // folder that does not exist.
    capture_path_ =
        ::testing::TempDir() + "lcdrive_no_such_folder_" + std::to_string(getpid()) + "/sound.raw";
    start_sdl_with_audio_driver("disk");
    ASSERT_FALSE(audio_subsystem_refuses_to_start());
    ::testing::internal::CaptureStdout();
    const bool opened = open_audio();
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(opened);
    EXPECT_EQ(printed, "ERROR: Unable to open audio device.\n");
}

TEST_F(AudioDeviceTest, WithoutADeviceClipsStartAndAreNeverHeard) {
    capture_path_ =
        ::testing::TempDir() + "lcdrive_no_such_folder_" + std::to_string(getpid()) + "/sound.raw";
    start_sdl_with_audio_driver("disk");
    ::testing::internal::CaptureStdout();
    const AudioOpening opening = open_audio_quietly();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << "the quiet opening wrote a line";
    EXPECT_EQ(opening, AudioOpening::device_refused);
    EXPECT_STRNE(SDL_GetError(), "") << "no reason for the refusal";
    EXPECT_FALSE(audio_device_open());
    // The rules start and cut off clips as ever; no device plays them.
    play_clip(tone_clip);
    EXPECT_EQ(last_clip_started(), &tone_clip);
    play_clip(tick_clip);
    EXPECT_EQ(last_clip_started(), &tick_clip);
    EXPECT_EQ(clip_player.clip_position, 0u);
    EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_STOPPED);
    close_audio();
    EXPECT_FALSE(audio_device_open());
}

TEST_F(AudioDeviceTest, TheDeviceIsOpenFromItsOpeningToItsClosing) {
    start_sdl_with_audio_driver("disk");
    EXPECT_FALSE(audio_device_open());
    ASSERT_EQ(open_audio_quietly(), AudioOpening::opened) << SDL_GetError();
    EXPECT_TRUE(audio_device_open());
    close_audio();
    EXPECT_FALSE(audio_device_open());
}

}  // namespace
