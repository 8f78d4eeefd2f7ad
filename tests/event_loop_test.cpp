// The shared event loop on SDL's real queue: when it ends, which event is
// lost, what it ignores, and that its timer goes with it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/buttons.h"
#include "shell/event_loop.h"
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

void run_recorder(Recorder &recorder, SDL_TimerID timer, Uint32 sleep_after_button_ms = 0) {
    const LoopSteps steps = {&recorder, recorder_has_ended, recorder_tick, recorder_button, sleep_after_button_ms};
    run_event_loop(timer, steps);
}

void push_tick() {
    SDL_Event event = {};
    event.user.type = tick_event_type;
    SDL_PushEvent(&event);
}

void push_quit() {
    SDL_Event event = {};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
}

std::vector<Uint8> drain_queue() {
    std::vector<Uint8> types;
    SDL_Event event;
    while (SDL_PollEvent(&event)) types.push_back(event.type);
    return types;
}

class EventLoopTest : public ::testing::Test {
   protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER), 0) << SDL_GetError();
        ASSERT_NE(SDL_SetVideoMode(320, 240, 16, 0), nullptr);
        drain_queue();
    }
    void TearDown() override { SDL_Quit(); }
};

TEST_F(EventLoopTest, EventsQueuedBeforehandAreHandledAndTheOneThatFindsTheLoopOverIsLost) {
    push_tick();
    push_button_down(button_start);
    push_tick();  // finds the loop over: dropped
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
}  // namespace
