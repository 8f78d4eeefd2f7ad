// The shared event loop on SDL's real queue: when it ends, which event is
// lost, what it ignores, and that its timer goes with it.
#include "shell/event_loop.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "display/frame.h"
#include "display/layout.h"
#include "game/buttons.h"
#include "platform/platform.h"
#include "shell/screen_overlays.h"
#include "sound/clip_player.h"
#include "test_support.h"

namespace {
constexpr Uint32 never_ms = 1000000;  // a timer that does not fire during a test

// Records what the loop handled; the loop is over once `end_after` steps ran.
struct Recorder {
    std::vector<std::string> handled;
    size_t end_after;
};

bool recorder_has_ended(void *data) {
    const Recorder &recorder = *static_cast<Recorder *>(data);
    return recorder.handled.size() >= recorder.end_after;
}
void recorder_tick(void *data) { static_cast<Recorder *>(data)->handled.push_back("tick"); }
void recorder_button(void *data, int button) {
    static_cast<Recorder *>(data)->handled.push_back("button " + std::to_string(button));
}

void run_recorder(Recorder &recorder, SDL_TimerID timer, Uint32 sleep_after_button_ms = 0,
                  bool can_pause = false) {
    const LoopSteps steps = {&recorder,       recorder_has_ended,    recorder_tick,
                             recorder_button, sleep_after_button_ms, can_pause};
    run_event_loop(timer, steps);
}

std::vector<Uint8> drain_queue() {
    std::vector<Uint8> types;
    SDL_Event event;
    while (SDL_PollEvent(&event)) types.push_back(event.type);
    return types;
}

// Events that wake the loop and press nothing, until the queue is full.
[[maybe_unused]] int fill_queue() {
    int pushed = 0;
    for (;;) {
        SDL_Event motion = {};
        motion.type = SDL_MOUSEMOTION;
        if (SDL_PushEvent(&motion) != 0) return pushed;
        ++pushed;
    }
}

// The way a termination signal really comes: SDL's own handler notes it, and
// SDL queues its quit event the next time it looks for events.
void send_termination_signal() {
    struct sigaction action = {};
    sigaction(SIGTERM, nullptr, &action);
    ASSERT_NE(action.sa_handler, SIG_DFL) << "SDL has no handler for SIGTERM: the signal would end the test";
    std::raise(SIGTERM);
}

class EventLoopTest : public ScreenTest {
   protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ScreenTest::SetUp());
        // As start-up does: the binding's window settings, and no quit asked yet.
        platform_after_video();
        // A new timer forgets any tick that an earlier test left waiting.
        SDL_RemoveTimer(start_tick_timer(never_ms));
        drain_queue();
    }
};

TEST_F(EventLoopTest, EventsQueuedBeforehandAreHandledAndTheOneThatFindsTheLoopOverIsLost) {
    push_tick();
    push_button_down(button_start);
    push_tick();                    // finds the loop over: dropped
    push_button_down(button_left);  // left for whoever waits next
    Recorder recorder = {{}, 2};
    run_recorder(recorder, start_tick_timer(never_ms));
    EXPECT_EQ(recorder.handled, (std::vector<std::string>{"tick", "button 8"}));
    EXPECT_EQ(drain_queue().size(), 1u);
}

TEST_F(EventLoopTest, AButtonReleaseAfterTheChoiceEndsTheLoop) {
    push_button_down(button_start);
    push_button_up(button_start);
    Recorder recorder = {{}, 1};
    run_recorder(recorder, start_tick_timer(never_ms));
    EXPECT_EQ(recorder.handled, std::vector<std::string>{"button 8"});
    EXPECT_TRUE(drain_queue().empty());
}

TEST_F(EventLoopTest, ReleasesAndOtherEventsDoNothing) {
    push_button_up(button_left);
    SDL_Event motion = {};
    motion.type = SDL_MOUSEMOTION;
    SDL_PushEvent(&motion);
    push_tick();
    push_tick();  // ends the loop
    Recorder recorder = {{}, 1};
    run_recorder(recorder, start_tick_timer(never_ms));
    EXPECT_EQ(recorder.handled, std::vector<std::string>{"tick"});
}

#ifdef LCDRIVE_PLATFORM_handheld
TEST_F(EventLoopTest, TheQuitEventOfASignalIsIgnoredOnTheHandheld) {
    push_quit();
    push_tick();
    push_tick();  // ends the loop
    Recorder recorder = {{}, 1};
    run_recorder(recorder, start_tick_timer(never_ms));
    EXPECT_EQ(recorder.handled, std::vector<std::string>{"tick"});
    // The same when the signal really comes: the loop runs on.
    send_termination_signal();
    Recorder more = {{}, 3};
    run_recorder(more, start_tick_timer(10));
    EXPECT_EQ(more.handled, (std::vector<std::string>{"tick", "tick", "tick"}));
    EXPECT_FALSE(platform_quit_requested());
}
#else
TEST_F(EventLoopTest, ClosingTheWindowPressesTheQuitButtonOnTheDesktop) {
    push_quit();
    push_tick();  // ends the loop
    Recorder recorder = {{}, 1};
    run_recorder(recorder, start_tick_timer(never_ms));
    EXPECT_EQ(recorder.handled, std::vector<std::string>{"button 15"});
}
#endif

TEST_F(EventLoopTest, TheTimerTicksWhileTheLoopRunsAndIsRemovedWhenItEnds) {
    Recorder recorder = {{}, 3};
    run_recorder(recorder, start_tick_timer(10));
    EXPECT_EQ(recorder.handled, (std::vector<std::string>{"tick", "tick", "tick"}));
    // A tick already on its way when the timer went may still arrive.
    SDL_Delay(20);
    drain_queue();
    SDL_Delay(80);
    EXPECT_TRUE(drain_queue().empty());
}

TEST_F(EventLoopTest, EveryButtonIsFollowedByTheLoopsSleep) {
    for (int i = 0; i < 3; ++i) push_button_down(button_left);
    push_tick();
    push_tick();  // ends the loop
    Recorder recorder = {{}, 4};
    const Uint32 started_ms = SDL_GetTicks();
    run_recorder(recorder, start_tick_timer(never_ms), 20);
    // A lower bound only: three sleeps of 20 ms happened before the tick.
    EXPECT_GE(SDL_GetTicks() - started_ms, 60u);
    EXPECT_EQ(recorder.handled.back(), "tick");
}

TEST_F(EventLoopTest, TickCallbackPushesOneTickEventAndKeepsItsInterval) {
    EXPECT_EQ(tick_callback(40, nullptr), 40u);
    SDL_Event event;
    ASSERT_EQ(SDL_PollEvent(&event), 1);
    EXPECT_EQ(event.type, SDL_USEREVENT);
    EXPECT_EQ(event.user.code, 0);
    EXPECT_EQ(event.user.data1, nullptr);
    EXPECT_EQ(event.user.data2, nullptr);
    EXPECT_EQ(SDL_PollEvent(&event), 0);
}

TEST_F(EventLoopTest, AFullQueueLosesTicksButTheTimerKeepsItsInterval) {
    for (int i = 0; i < 200; ++i) EXPECT_EQ(tick_callback(150, nullptr), 150u);
    const std::vector<Uint8> queued = drain_queue();
    EXPECT_GT(queued.size(), 0u);
    EXPECT_LT(queued.size(), 200u);
}

TEST_F(EventLoopTest, OnTheHandheldTicksPileUpUntilTheQueueIsFull) {
    if (platform_traits.ticks_never_pile_up)
        GTEST_SKIP() << "this build queues a tick only while none is waiting";
    // The queue's room: 128 events on sdl12-compat, one fewer on classic SDL
    // 1.2, whose ring buffer keeps one place free.
    const auto room = static_cast<size_t>(fill_queue());
    drain_queue();
    ASSERT_GT(room, 100u);
    for (int i = 0; i < 200; ++i) tick_callback(40, nullptr);
    EXPECT_EQ(drain_queue().size(), room);
}

TEST_F(EventLoopTest, ATickIsQueuedOnlyWhileNoneIsWaiting) {
    if (!platform_traits.ticks_never_pile_up) GTEST_SKIP() << "on this build ticks pile up in the queue";
    for (int i = 0; i < 200; ++i) EXPECT_EQ(tick_callback(40, nullptr), 40u);
    EXPECT_EQ(drain_queue().size(), 1u);
    // Taken by anyone but the loop, it still counts as waiting; the loop's
    // taking of a tick lets the next one in.
    tick_callback(40, nullptr);
    EXPECT_TRUE(drain_queue().empty());
    push_tick();
    push_tick();  // ends the loop
    Recorder recorder = {{}, 1};
    run_recorder(recorder, SDL_AddTimer(never_ms, tick_callback, nullptr));
    EXPECT_EQ(recorder.handled, std::vector<std::string>{"tick"});
    tick_callback(40, nullptr);
    EXPECT_EQ(drain_queue().size(), 1u);
}

// The main thread held up in a tick step for 3 s while a 20 ms timer runs on,
// with the left button pressed three times near the end of the hold-up, when
// 128 ticks would have filled the queue.
struct StallRecorder {
    Uint32 stall_ms;
    int ticks = 0;
    Uint32 stall_ended_ms = 0;
    std::vector<Uint32> ticks_after_stall_ms;
    int presses = 0;
    std::thread presser;
};
constexpr Uint32 stall_tick_period_ms = 20;
constexpr Uint32 watched_after_stall_ms = 600;

bool stall_recorder_has_ended(void *data) {
    const StallRecorder &recorder = *static_cast<StallRecorder *>(data);
    return recorder.stall_ended_ms > 0 && SDL_GetTicks() - recorder.stall_ended_ms > watched_after_stall_ms;
}
void stall_recorder_tick(void *data) {
    StallRecorder &recorder = *static_cast<StallRecorder *>(data);
    if (++recorder.ticks != 3) {
        if (recorder.stall_ended_ms > 0) recorder.ticks_after_stall_ms.push_back(SDL_GetTicks());
        return;
    }
    const Uint32 stall_ms = recorder.stall_ms;
    recorder.presser = std::thread([stall_ms] {
        SDL_Delay(stall_ms - 300);
        for (int press = 0; press < 3; ++press) {
            push_button_down(button_left);
            push_button_up(button_left);
            SDL_Delay(50);
        }
    });
    SDL_Delay(stall_ms);
    recorder.stall_ended_ms = SDL_GetTicks();
    recorder.ticks_after_stall_ms.push_back(recorder.stall_ended_ms);
}
void stall_recorder_button(void *data, int button) {
    if (button == button_left) ++static_cast<StallRecorder *>(data)->presses;
}

// How many ticks after the hold-up came sooner than a quarter period after the
// one before: a burst of queued ticks comes back to back.
int ticks_in_a_burst(const std::vector<Uint32> &times_ms) {
    int fast = 0;
    for (size_t i = 1; i < times_ms.size(); ++i)
        fast += times_ms[i] - times_ms[i - 1] < stall_tick_period_ms / 4;
    return fast;
}

TEST_F(EventLoopTest, AfterTheMainThreadIsHeldUpTheGameGoesOnAtItsPace) {
    StallRecorder recorder;
    recorder.stall_ms = 3000;
    const LoopSteps steps = {
        &recorder, stall_recorder_has_ended, stall_recorder_tick, stall_recorder_button, 0, false};
    run_event_loop(start_tick_timer(stall_tick_period_ms), steps);
    recorder.presser.join();
    const int burst = ticks_in_a_burst(recorder.ticks_after_stall_ms);
    if (platform_traits.ticks_never_pile_up) {
        EXPECT_LE(burst, 2) << recorder.ticks_after_stall_ms.size() << " ticks in the "
                            << watched_after_stall_ms << " ms after the stall";
        EXPECT_EQ(recorder.presses, 3);
    } else {
        // The handheld's timer fills the queue with the missed ticks, which
        // are played out back to back, and presses find no room.
        EXPECT_GT(burst, 100);
        EXPECT_EQ(recorder.presses, 0);
    }
}

#ifndef LCDRIVE_PLATFORM_handheld
TEST_F(EventLoopTest, AQuitThatComesAsTheEventThatFindsTheLoopOverIsKept) {
    push_button_down(button_quit);  // the game is over once this is handled
    send_termination_signal();      // SDL queues its quit after the press
    Recorder recorder = {{}, 1};
    run_recorder(recorder, start_tick_timer(never_ms));
    EXPECT_EQ(recorder.handled, std::vector<std::string>{"button 15"});
    EXPECT_TRUE(platform_quit_requested());
}

TEST_F(EventLoopTest, AQuitSignalIsKeptWhenTheQueueIsFullAndEndsTheLoopAtItsNextWake) {
    EXPECT_EQ(fill_queue(), 128);
    send_termination_signal();
    Recorder recorder = {{}, 1000};
    run_recorder(recorder, start_tick_timer(10));
    EXPECT_EQ(recorder.handled, std::vector<std::string>{"button 15"});
    EXPECT_TRUE(platform_quit_requested());
}
#endif

#ifdef LCDRIVE_PLATFORM_desktop
void push_focus(bool gained) {
    SDL_Event event = {};
    event.active.type = SDL_ACTIVEEVENT;
    event.active.gain = gained ? 1 : 0;
    event.active.state = SDL_APPINPUTFOCUS;
    SDL_PushEvent(&event);
}

// A game paused for many tick periods: no tick reaches it, only the quit and
// volume buttons do, and the other pause key resumes it.
TEST_F(EventLoopTest, APausedGameTakesNoTickAndOnlyTheQuitAndVolumeButtons) {
    push_tick();
    push_key_down(SDLK_p);
    for (int i = 0; i < 100; ++i) push_tick();
    for (int button : {button_left, button_right, button_start, button_select, button_volume_up})
        push_button_down(button);
    push_key_down(SDLK_PAUSE);  // resumes
    push_button_down(button_left);
    push_tick();
    push_tick();  // ends the loop
    Recorder recorder = {{}, 4};
    run_recorder(recorder, start_tick_timer(never_ms), 0, true);
    EXPECT_EQ(recorder.handled, (std::vector<std::string>{"tick", "button 16", "button 2", "tick"}));
}

TEST_F(EventLoopTest, LosingTheFocusPausesAndOnlyThePlayerResumes) {
    push_tick();
    push_focus(false);
    push_tick();
    push_focus(true);  // the focus comes back: still paused
    push_tick();
    push_button_down(button_quit);  // abandons the paused game
    push_tick();                    // finds it over
    Recorder recorder = {{}, 2};
    run_recorder(recorder, start_tick_timer(never_ms), 0, true);
    EXPECT_EQ(recorder.handled, (std::vector<std::string>{"tick", "button 15"}));
    EXPECT_TRUE(drain_queue().empty());
}

TEST_F(EventLoopTest, ThePauseShowsInTheWindowTitleUntilTheGameResumesOrEnds) {
    push_key_down(SDLK_p);
    push_button_down(button_volume_up);
    push_key_down(SDLK_p);
    push_button_down(button_volume_up);
    push_key_down(SDLK_p);
    push_button_down(button_quit);
    push_tick();  // ends the loop, still paused
    struct TitleRecorder {
        std::vector<std::string> titles;
    } recorder;
    const LoopSteps steps = {
        &recorder,
        [](void *data) { return static_cast<TitleRecorder *>(data)->titles.size() >= 3; },
        [](void *) {},
        [](void *data, int) { static_cast<TitleRecorder *>(data)->titles.push_back(window_title()); },
        0,
        true};
    run_event_loop(start_tick_timer(never_ms), steps);
    EXPECT_EQ(recorder.titles, (std::vector<std::string>{"lcdrive (paused)", "lcdrive", "lcdrive (paused)"}));
    EXPECT_EQ(window_title(), "lcdrive");
}

TEST_F(EventLoopTest, TheTitleDoesNotPauseAndThePadsStartStartsAGame) {
    SDL_Event pad_start = {};
    pad_start.jbutton.type = SDL_JOYBUTTONDOWN;
    pad_start.jbutton.button = 6;  // Start in the standard controller layout
    pad_start.jbutton.state = SDL_PRESSED;
    push_tick();
    push_focus(false);
    push_tick();
    // P and Pause only pause: on the title they do nothing at all.
    push_key_down(SDLK_p);
    push_key_down(SDLK_PAUSE);
    SDL_PushEvent(&pad_start);
    push_tick();
    push_tick();
    Recorder recorder = {{}, 4};
    run_recorder(recorder, start_tick_timer(never_ms), 0, false);
    EXPECT_EQ(recorder.handled, (std::vector<std::string>{"tick", "tick", "button 8", "tick"}));
    EXPECT_EQ(window_title(), "lcdrive");
}

// The sleep after a button is the game's: the shell's own presses, and
// buttons held back from a paused game, are handled at once. Were any of them
// to sleep, the loop would take many seconds.
TEST_F(EventLoopTest, OnlyTheButtonsThatReachTheGameAreFollowedByTheSleep) {
    constexpr Uint32 long_sleep_ms = 2000;
    for (int i = 0; i < 5; ++i) {
        push_focus(false);  // pauses the game
        push_focus(true);
        push_key_down(SDLK_g);
        push_key_down(SDLK_g);
        push_button_down(button_left);  // held back: the game is paused
    }
    push_key_down(SDLK_p);          // resumes
    push_button_down(button_left);  // reaches the game: sleeps once
    push_tick();                    // ends the loop
    Recorder recorder = {{}, 1};
    const Uint32 started_ms = SDL_GetTicks();
    run_recorder(recorder, start_tick_timer(never_ms), long_sleep_ms, true);
    const Uint32 taken_ms = SDL_GetTicks() - started_ms;
    EXPECT_EQ(recorder.handled, std::vector<std::string>{"button 2"});
    EXPECT_GE(taken_ms, long_sleep_ms);
    EXPECT_LT(taken_ms, 2 * long_sleep_ms);
}

// A clip playing when the game pauses holds its place and plays on from it.
TEST_F(EventLoopTest, APlayingClipStandsStillWhileTheGameIsPaused) {
    ASSERT_TRUE(open_audio());
    static const uint8_t one_second_of_silence[88200] = {};
    play_clip(one_second_of_silence, sizeof one_second_of_silence);
    struct Heard {
        std::vector<SDL_audiostatus> status;
        std::vector<uint32_t> position;
    } heard;
    push_button_down(button_volume_up);
    push_key_down(SDLK_p);
    push_button_down(button_volume_up);
    push_button_down(button_volume_up);
    push_key_down(SDLK_p);
    push_button_down(button_volume_up);
    push_button_down(button_volume_up);
    push_tick();
    const LoopSteps steps = {&heard,
                             [](void *data) { return static_cast<Heard *>(data)->status.size() >= 5; },
                             [](void *) {},
                             [](void *data, int) {
                                 Heard &heard = *static_cast<Heard *>(data);
                                 SDL_LockAudio();
                                 heard.position.push_back(clip_player.clip_position);
                                 SDL_UnlockAudio();
                                 heard.status.push_back(SDL_GetAudioStatus());
                             },
                             100,
                             true};
    run_event_loop(start_tick_timer(never_ms), steps);
    close_audio();
    ASSERT_EQ(heard.status.size(), 5u);
    EXPECT_EQ(heard.status,
              (std::vector<SDL_audiostatus>{SDL_AUDIO_PLAYING, SDL_AUDIO_PAUSED, SDL_AUDIO_PAUSED,
                                            SDL_AUDIO_PLAYING, SDL_AUDIO_PLAYING}));
    // The buttons 100 ms apart: the clip moved on before the pause and after
    // it only.
    EXPECT_EQ(heard.position[1], heard.position[2]);
    EXPECT_GT(heard.position[4], heard.position[3]);
}

// M mutes and unmutes on the title, in a game and in a paused game, and the
// loop's steps never see it.
TEST_F(EventLoopTest, MMutesAndUnmutesEverywhereAndNeverReachesTheGame) {
    struct Case {
        const char *where;
        bool can_pause;
        bool paused;
    };
    for (const Case &where :
         {Case{"title", false, false}, Case{"game", true, false}, Case{"paused game", true, true}}) {
        SCOPED_TRACE(where.where);
        clip_player.muted.store(false);
        if (where.paused) push_key_down(SDLK_p);
        struct Muting {
            std::vector<bool> muted;
        } heard;
        push_key_down(SDLK_m);
        push_button_down(button_quit);  // the game's step records the mute
        push_key_down(SDLK_m);
        push_button_down(button_quit);
        push_tick();
        const LoopSteps steps = {&heard,
                                 [](void *data) { return static_cast<Muting *>(data)->muted.size() >= 2; },
                                 [](void *) {},
                                 [](void *data, int button) {
                                     EXPECT_EQ(button, button_quit);
                                     static_cast<Muting *>(data)->muted.push_back(clip_player.muted.load());
                                 },
                                 0,
                                 where.can_pause};
        run_event_loop(start_tick_timer(never_ms), steps);
        EXPECT_EQ(heard.muted, (std::vector<bool>{true, false}));
        drain_queue();
    }
}

// F1 in a game: the card over the frame, the game paused under it, no tick
// and no button reaching the game; the next key (one that presses nothing
// too) only takes the card away, and the game stays paused with its sign
// until P resumes it. The screen is the bare frame again at the end.
TEST_F(EventLoopTest, TheKeysCardPausesAGameAndTheNextKeyOnlyTakesItAway) {
    load_scene();
    compose_frame(work_surface, background, SegmentTable);
    present_frame(screen);
    struct Seen {
        std::vector<std::string> handled;
        std::vector<ScreenOverlays> overlays;
    } seen;
    push_tick();
    push_key_down(SDLK_F1);
    push_tick();
    push_button_down(button_left);  // takes the card away, and only that
    push_tick();
    push_button_down(button_right);  // paused still: not for the game
    push_key_down(SDLK_h);
    push_key_down(SDLK_F2);  // a key bound to nothing takes the card away too
    push_key_down(SDLK_p);   // resumes
    push_tick();
    push_tick();  // ends the loop
    const LoopSteps steps = {
        &seen,
        [](void *data) { return static_cast<Seen *>(data)->handled.size() >= 2; },
        [](void *data) {
            Seen &seen = *static_cast<Seen *>(data);
            seen.handled.push_back("tick");
            seen.overlays.push_back(screen_overlays());
        },
        [](void *data, int button) {
            static_cast<Seen *>(data)->handled.push_back("button " + std::to_string(button));
        },
        0,
        true};
    run_event_loop(start_tick_timer(never_ms), steps);
    EXPECT_EQ(seen.handled, (std::vector<std::string>{"tick", "tick"}));
    ASSERT_EQ(seen.overlays.size(), 2u);
    EXPECT_FALSE(seen.overlays[1].paused_sign || seen.overlays[1].keys_card);
    EXPECT_FALSE(screen_overlays().paused_sign || screen_overlays().keys_card);
    free_scene();
}

// On the title the card holds the title's ticks back, so that no frame is
// drawn over it, and the title never pauses: after the card it goes on.
TEST_F(EventLoopTest, TheKeysCardHoldsTheTitleStillUntilAKey) {
    push_tick();
    push_key_down(SDLK_h);
    push_tick();
    push_tick();
    push_key_down(SDLK_RETURN);  // takes the card away, starts nothing
    push_tick();
    push_key_down(SDLK_RETURN);
    push_tick();  // ends the loop
    Recorder recorder = {{}, 3};
    run_recorder(recorder, start_tick_timer(never_ms), 0, false);
    EXPECT_EQ(recorder.handled, (std::vector<std::string>{"tick", "tick", "button 8"}));
    EXPECT_FALSE(screen_overlays().keys_card);
}

// While a game is paused the sign stands over the frame, and resuming shows
// the paused frame itself again, pixel for pixel, until the next tick draws.
TEST_F(EventLoopTest, ThePausedSignStandsOverThePausedFrameAndResumingShowsThatFrameExactly) {
    load_scene();
    light_all(SegmentTable, segment_count);
    compose_frame(work_surface, background, SegmentTable);
    present_frame(screen);
    const auto screen_pixels = [this] {
        const auto *first = static_cast<const Uint16 *>(screen->pixels);
        return std::vector<Uint16>(first, first + screen->pitch / 2 * screen->h);
    };
    const std::vector<Uint16> frame = screen_pixels();
    struct Shots {
        std::vector<std::vector<Uint16>> taken;
        std::function<std::vector<Uint16>()> take;
    } shots{{}, screen_pixels};
    push_key_down(SDLK_p);
    push_button_down(button_volume_up);  // reaches the paused game: a shot with the sign
    push_key_down(SDLK_p);
    push_button_down(button_volume_up);  // a shot after resuming
    push_tick();
    const LoopSteps steps = {&shots,
                             [](void *data) { return static_cast<Shots *>(data)->taken.size() >= 2; },
                             [](void *) {},
                             [](void *data, int) {
                                 Shots &shots = *static_cast<Shots *>(data);
                                 shots.taken.push_back(shots.take());
                             },
                             0,
                             true};
    run_event_loop(start_tick_timer(never_ms), steps);
    clear_all(SegmentTable, segment_count);
    free_scene();
    ASSERT_EQ(shots.taken.size(), 2u);
    EXPECT_NE(shots.taken[0], frame);
    EXPECT_EQ(shots.taken[1], frame);
}
#endif
}  // namespace
