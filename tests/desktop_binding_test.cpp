// The desktop binding: which keys and pad inputs press which handheld
// button, through SDL's own queue, and the settings it makes before SDL
// starts. A real gamepad is stood in for by a virtual one of SDL 2, the
// library under sdl12-compat, so the pad's numbers are those that
// sdl12-compat really delivers.
#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/buttons.h"
#include "platform/platform.h"
#include "sound/clip_player.h"
#include "test_support.h"

namespace {
std::vector<SDL_Event> drain_queue() {
    std::vector<SDL_Event> events;
    SDL_Event event;
    while (SDL_PollEvent(&event)) events.push_back(event);
    return events;
}

// What the binding makes of every event waiting in SDL's queue: the buttons
// pressed, in order, with no_button left out.
std::vector<int> buttons_from_queue() {
    std::vector<int> buttons;
    for (const SDL_Event &event : drain_queue()) {
        const int button = platform_button_down(event);
        if (button != no_button) buttons.push_back(button);
    }
    return buttons;
}

void push_axis(Uint8 axis, Sint16 value) {
    SDL_Event event = {};
    event.jaxis.type = SDL_JOYAXISMOTION;
    event.jaxis.which = 0;
    event.jaxis.axis = axis;
    event.jaxis.value = value;
    SDL_PushEvent(&event);
}

void push_hat(Uint8 value) {
    SDL_Event event = {};
    event.jhat.type = SDL_JOYHATMOTION;
    event.jhat.which = 0;
    event.jhat.hat = 0;
    event.jhat.value = value;
    SDL_PushEvent(&event);
}

class DesktopBindingTest : public ScreenTest {
   protected:
    DesktopBindingTest() : ScreenTest(SDL_INIT_VIDEO) {}
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ScreenTest::SetUp());
        drain_queue();
        // The stick and the hat start in the middle whatever an earlier test left.
        push_axis(0, 0);
        push_hat(SDL_HAT_CENTERED);
        buttons_from_queue();
    }
};

// Standard SDL 1.2 key symbols, and the handheld button each key presses.
struct KeyCase {
    SDLKey key;
    int button;
};
const KeyCase key_cases[] = {
    {SDLK_LEFT, button_left},         {SDLK_a, button_left},
    {SDLK_RIGHT, button_right},       {SDLK_d, button_right},
    {SDLK_RETURN, button_start},      {SDLK_KP_ENTER, button_start},
    {SDLK_SPACE, button_start},       {SDLK_ESCAPE, button_quit},
    {SDLK_q, button_select},          {SDLK_PLUS, button_volume_up},
    {SDLK_EQUALS, button_volume_up},  {SDLK_KP_PLUS, button_volume_up},
    {SDLK_MINUS, button_volume_down}, {SDLK_KP_MINUS, button_volume_down},
    {SDLK_g, press_toggle_ghosts},  // the shell's own: the unlit segments faintly
    {SDLK_p, press_toggle_pause},     {SDLK_PAUSE, press_toggle_pause},
    {SDLK_F1, press_show_keys},       {SDLK_h, press_show_keys},  // the keys card
    {SDLK_w, press_watch_best_game},                              // watch the best game
};

TEST_F(DesktopBindingTest, EachBoundKeyPressesItsButtonOnKeyDownOnly) {
    for (const KeyCase &key_case : key_cases) {
        push_key(key_case.key, true);
        push_key(key_case.key, false);
        EXPECT_EQ(buttons_from_queue(), std::vector<int>{key_case.button}) << SDL_GetKeyName(key_case.key);
    }
}

TEST_F(DesktopBindingTest, OtherKeysPressNothing) {
    // Neighbours of the bound keys, and the handheld's own numbers as digits.
    const SDLKey unbound[] = {SDLK_UP,        SDLK_DOWN, SDLK_x,      SDLK_s,     SDLK_e,
                              SDLK_BACKSPACE, SDLK_TAB,  SDLK_LSHIFT, SDLK_LCTRL, SDLK_F2,
                              SDLK_2,         SDLK_6,    SDLK_8,      SDLK_KP2,   SDLK_KP_MULTIPLY};
    for (SDLKey key : unbound) {
        push_key(key, true);
        push_key(key, false);
        EXPECT_EQ(buttons_from_queue(), std::vector<int>{}) << SDL_GetKeyName(key);
    }
}

TEST_F(DesktopBindingTest, KeyRepeatIsOffAndTheWindowIsNamedAfterTheGame) {
    // Whatever was asked for before, the game takes one step per press.
    SDL_EnableKeyRepeat(SDL_DEFAULT_REPEAT_DELAY, SDL_DEFAULT_REPEAT_INTERVAL);
    platform_after_video();
    int delay_ms = -1;
    int interval_ms = -1;
    SDL_GetKeyRepeat(&delay_ms, &interval_ms);
    EXPECT_EQ(delay_ms, 0);
    EXPECT_EQ(interval_ms, 0);
    EXPECT_EQ(window_title(), "lcdrive");
}

// The pad's buttons in SDL's standard game-controller layout, and the
// handheld button each presses; no_button for those left unbound.
struct PadCase {
    int pad_button;
    const char *name;
    int button;
};
const PadCase pad_cases[] = {
    {0, "A", button_start},
    {1, "B", no_button},
    {2, "X", no_button},
    {3, "Y", no_button},
    {4, "Back", button_quit},
    {5, "Guide", no_button},
    {6, "Start", press_start_or_toggle_pause},
    {7, "left stick", no_button},
    {8, "right stick", no_button},
    {9, "left shoulder", button_left},
    {10, "right shoulder", button_right},
    {11, "d-pad up", no_button},
    {12, "d-pad down", no_button},
    {13, "d-pad left", button_left},
    {14, "d-pad right", button_right},
    // Past the standard buttons: the paddles and such of bigger pads, and the
    // handheld's own numbers, which must not pass through.
    {15, "misc", no_button},
    {16, "paddle", no_button},
    {17, "paddle", no_button},
    {18, "paddle", no_button},
};

TEST_F(DesktopBindingTest, EachPadButtonPressesItsButtonOnButtonDownOnly) {
    for (const PadCase &pad_case : pad_cases) {
        push_pad_button(pad_case.pad_button, true);
        push_pad_button(pad_case.pad_button, false);
        const std::vector<int> expected =
            pad_case.button == no_button ? std::vector<int>{} : std::vector<int>{pad_case.button};
        EXPECT_EQ(buttons_from_queue(), expected)
            << "pad button " << pad_case.pad_button << " " << pad_case.name;
    }
}

// A run of stick positions and the presses they make.
struct StickCase {
    const char *what;
    std::vector<Sint16> left_x_values;
    std::vector<int> presses;
};

TEST_F(DesktopBindingTest, TheLeftStickPressesOnceEachTimeItCrossesHalfWay) {
    const StickCase cases[] = {
        {"up to half way is not yet a press", {-8000, -16000, -16384, 16384, 0}, {}},
        {"held past half way presses once", {-16385, -20000, -32768, -25000, -17000}, {button_left}},
        {"it must come back inside to press again",
         {30000, 32767, 16384, 20000},
         {button_right, button_right}},
        {"straight across is a press to the new side",
         {-30000, 30000, -30000},
         {button_left, button_right, button_left}},
    };
    for (const StickCase &stick_case : cases) {
        push_axis(0, 0);
        for (Sint16 value : stick_case.left_x_values) push_axis(0, value);
        EXPECT_EQ(buttons_from_queue(), stick_case.presses) << stick_case.what;
    }
}

TEST_F(DesktopBindingTest, OtherAxesSteerNothingAndLeaveTheStickAlone) {
    // The left stick's y axis, the right stick and the triggers.
    for (Uint8 axis = 1; axis < 6; ++axis) {
        push_axis(axis, -32768);
        push_axis(axis, 32767);
    }
    EXPECT_EQ(buttons_from_queue(), std::vector<int>{});
    push_axis(0, 32767);
    push_axis(1, 0);
    push_axis(0, 32000);
    EXPECT_EQ(buttons_from_queue(), std::vector<int>{button_right});
}

TEST_F(DesktopBindingTest, AHatSteersLikeTheDpad) {
    const Uint8 hat_values[] = {SDL_HAT_UP,        SDL_HAT_LEFT,  SDL_HAT_LEFTUP,  SDL_HAT_LEFTDOWN,
                                SDL_HAT_CENTERED,  SDL_HAT_RIGHT, SDL_HAT_RIGHTUP, SDL_HAT_DOWN,
                                SDL_HAT_RIGHTDOWN, SDL_HAT_LEFT};
    for (Uint8 value : hat_values) push_hat(value);
    EXPECT_EQ(buttons_from_queue(), (std::vector<int>{button_left, button_right, button_right, button_left}));
}

TEST_F(DesktopBindingTest, ClosingTheWindowAsksTheProgramToQuit) {
    platform_after_video();
    EXPECT_FALSE(platform_quit_requested());
    push_quit();
    // The loop acts on the request itself; the event presses nothing.
    EXPECT_EQ(buttons_from_queue(), std::vector<int>{});
    EXPECT_TRUE(platform_quit_requested());
}

void push_active(Uint8 gain, Uint8 state) {
    SDL_Event event = {};
    event.active.type = SDL_ACTIVEEVENT;
    event.active.gain = gain;
    event.active.state = state;
    SDL_PushEvent(&event);
}

TEST_F(DesktopBindingTest, LosingTheKeyboardFocusOrBeingMinimisedPausesAndNothingResumes) {
    struct ActiveCase {
        const char *what;
        Uint8 gain;
        Uint8 state;
        std::vector<int> presses;
    };
    const ActiveCase cases[] = {
        {"the keyboard focus lost", 0, SDL_APPINPUTFOCUS, {press_pause}},
        {"minimised", 0, SDL_APPACTIVE, {press_pause}},
        {"minimised, and so the focus lost", 0, SDL_APPACTIVE | SDL_APPINPUTFOCUS, {press_pause}},
        {"only the mouse left", 0, SDL_APPMOUSEFOCUS, {}},
        {"the focus back", 1, SDL_APPINPUTFOCUS, {}},
        {"restored", 1, SDL_APPACTIVE | SDL_APPINPUTFOCUS | SDL_APPMOUSEFOCUS, {}},
    };
    for (const ActiveCase &active_case : cases) {
        push_active(active_case.gain, active_case.state);
        EXPECT_EQ(buttons_from_queue(), active_case.presses) << active_case.what;
    }
}

TEST_F(DesktopBindingTest, F11AndAltEnterToggleFullScreenAndPressNothing) {
    SDL_Surface *screen = SDL_GetVideoSurface();
    ASSERT_NE(screen, nullptr);
    const bool windowed = (screen->flags & SDL_FULLSCREEN) == 0;
    push_key(SDLK_F11, true, KMOD_NONE);
    push_key(SDLK_RETURN, true, KMOD_LALT);
    push_key(SDLK_KP_ENTER, true, KMOD_RALT);
    EXPECT_EQ(buttons_from_queue(), std::vector<int>{});
    // Three toggles: full screen, if this video driver has one, then back and
    // there again. Enter with no Alt starts a game as ever.
    push_key(SDLK_F11, true, KMOD_NONE);
    push_key(SDLK_RETURN, true, KMOD_LSHIFT);
    EXPECT_EQ(buttons_from_queue(), std::vector<int>{button_start});
    EXPECT_EQ((screen->flags & SDL_FULLSCREEN) == 0, windowed);
}

TEST_F(DesktopBindingTest, APausedGameIsNamedInTheWindowTitle) {
    platform_after_video();
    platform_show_paused(true);
    EXPECT_EQ(window_title(), "lcdrive (paused)");
    platform_show_paused(false);
    EXPECT_EQ(window_title(), "lcdrive");
}

// The first title screen names the keys card's key in the window's title,
// once: after a game has started, the title screen is named plainly.
TEST_F(DesktopBindingTest, TheFirstTitleScreenNamesF1InTheWindowTitle) {
    platform_after_video();
    platform_show_title_screen(true);
    EXPECT_EQ(window_title(), "lcdrive - F1: keys");
    platform_show_title_screen(false);
    EXPECT_EQ(window_title(), "lcdrive");
    platform_show_title_screen(true);
    EXPECT_EQ(window_title(), "lcdrive");
}

// The settings made before SDL starts, and the user's values, which win.
struct Setting {
    const char *name;
    const char *value;
    const char *users_value;
};
const Setting start_up_settings[] = {
    {"SDL12COMPAT_WINDOW_SCALING", "3", "1"},
    {"SDL12COMPAT_SCALE_METHOD", "nearest", "linear"},
    {"SDL12COMPAT_USE_GAME_CONTROLLERS", "1", "0"},
    {"LP_NUM_THREADS", "2", "8"},
};

TEST(DesktopStartUpSettings, AreMadeOnlyWhenTheUserHasNotMadeThem) {
    for (const Setting &setting : start_up_settings) unsetenv(setting.name);
    platform_before_video();
    for (const Setting &setting : start_up_settings) {
        const char *value = std::getenv(setting.name);
        ASSERT_NE(value, nullptr) << setting.name;
        EXPECT_STREQ(value, setting.value) << setting.name;
    }
    for (const Setting &setting : start_up_settings) setenv(setting.name, setting.users_value, 1);
    platform_before_video();
    for (const Setting &setting : start_up_settings)
        EXPECT_STREQ(std::getenv(setting.name), setting.users_value);
    // An empty value is the user's choice too.
    setenv("SDL12COMPAT_WINDOW_SCALING", "", 1);
    platform_before_video();
    EXPECT_STREQ(std::getenv("SDL12COMPAT_WINDOW_SCALING"), "");
    for (const Setting &setting : start_up_settings) unsetenv(setting.name);
}

// The desktop's sound device wakes its thread for 1024 samples at a time,
// as its traits ask and SDL grants; the handheld's and the tests' own stay
// at the player's 128 (clip_player_test shows that both sound the same).
TEST(DesktopSound, TheDeviceGrantsTheLargerBufferTheBindingAsksFor) {
    EXPECT_EQ(platform_traits.sound_buffer_samples, 1024);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_TIMER), 0) << SDL_GetError();
    set_device_buffer_samples(platform_traits.sound_buffer_samples);
    const bool opened = open_audio();
    const AudioDeviceFormat device = audio_device_format();
    close_audio();
    SDL_Quit();
    set_device_buffer_samples(player_step_samples);
    ASSERT_TRUE(opened);
    EXPECT_EQ(device.samples, platform_traits.sound_buffer_samples);
}

// A virtual gamepad made in SDL 2 under sdl12-compat. Its raw buttons and
// axes are wired to the controller layout in reverse by a mapping of its
// own, so only the game-controller setting can make the standard numbers
// come out. (A pad of SDL 2's controller type would bring its own mapping,
// which is the standard layout already.)
class VirtualPad {
   public:
    // Attaches the pad before SDL 1.2 starts; false (with the reason in
    // `problem`) when this SDL 2 cannot make one.
    bool attach() {
        library = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_GLOBAL);
        if (library == nullptr) return fail("no libSDL2-2.0.so.0 to load");
        if (!find(init_subsystem, "SDL_InitSubSystem") || !find(quit_subsystem, "SDL_QuitSubSystem") ||
            !find(attach_virtual, "SDL_JoystickAttachVirtual") ||
            !find(detach_virtual, "SDL_JoystickDetachVirtual") || !find(open_joystick, "SDL_JoystickOpen") ||
            !find(close_joystick, "SDL_JoystickClose") || !find(set_button, "SDL_JoystickSetVirtualButton") ||
            !find(set_axis, "SDL_JoystickSetVirtualAxis") ||
            !find(device_guid, "SDL_JoystickGetDeviceGUID") ||
            !find(guid_string, "SDL_JoystickGetGUIDString") ||
            !find(add_mapping, "SDL_GameControllerAddMapping") || !find(error_text, "SDL_GetError"))
            return fail("this SDL 2 has no virtual joysticks");
        if (init_subsystem(sdl2_init_joystick | sdl2_init_gamecontroller) != 0) return fail(error_text());
        device_index = attach_virtual(sdl2_joystick_type_unknown, raw_axis_count, raw_button_count, 0);
        if (device_index < 0) return fail(error_text());
        char guid[33];
        guid_string(device_guid(device_index), guid, sizeof guid);
        // SDL matches a mapping to this pad only with the name's checksum
        // (the GUID's third and fourth bytes) left out.
        std::memset(guid + 4, '0', 4);
        std::string mapping = std::string(guid) + ",lcdrive test pad,";
        for (int button = 0; button < raw_button_count; ++button)
            mapping += std::string(controller_button_names[button]) + ":b" +
                       std::to_string(raw_button_for(button)) + ",";
        mapping += "leftx:a" + std::to_string(raw_axis_count - 1) + ",lefty:a0,platform:Linux,";
        if (add_mapping(mapping.c_str()) < 0) return fail(error_text());
        return true;
    }
    // Opened after SDL 1.2 has started, which may start SDL 2's joysticks anew.
    bool open() {
        joystick = open_joystick(device_index);
        return joystick != nullptr || fail(error_text());
    }
    void press(int controller_button, bool down) {
        set_button(joystick, raw_button_for(controller_button), down ? 1 : 0);
    }
    void move_left_stick_x(Sint16 value) { set_axis(joystick, raw_axis_count - 1, value); }
    void detach() {
        if (joystick != nullptr) close_joystick(joystick);
        joystick = nullptr;
        if (device_index >= 0) detach_virtual(device_index);
        device_index = -1;
        if (quit_subsystem != nullptr) quit_subsystem(sdl2_init_joystick | sdl2_init_gamecontroller);
    }

    std::string problem;

   private:
    // SDL 2's own values, from its documented interface.
    static constexpr Uint32 sdl2_init_joystick = 0x200;
    static constexpr Uint32 sdl2_init_gamecontroller = 0x2000;
    static constexpr int sdl2_joystick_type_unknown = 0;
    static constexpr int raw_button_count = 15;
    static constexpr int raw_axis_count = 2;
    static constexpr const char *controller_button_names[raw_button_count] = {"a",
                                                                              "b",
                                                                              "x",
                                                                              "y",
                                                                              "back",
                                                                              "guide",
                                                                              "start",
                                                                              "leftstick",
                                                                              "rightstick",
                                                                              "leftshoulder",
                                                                              "rightshoulder",
                                                                              "dpup",
                                                                              "dpdown",
                                                                              "dpleft",
                                                                              "dpright"};
    struct Guid {
        Uint8 data[16];
    };

    static int raw_button_for(int controller_button) { return raw_button_count - 1 - controller_button; }
    template <typename Function>
    bool find(Function &function, const char *name) {
        function = reinterpret_cast<Function>(dlsym(library, name));
        return function != nullptr;
    }
    bool fail(const std::string &reason) {
        problem = reason;
        return false;
    }

    void *library = nullptr;
    void *joystick = nullptr;
    int device_index = -1;
    int (*init_subsystem)(Uint32) = nullptr;
    void (*quit_subsystem)(Uint32) = nullptr;
    int (*attach_virtual)(int, int, int, int) = nullptr;
    int (*detach_virtual)(int) = nullptr;
    void *(*open_joystick)(int) = nullptr;
    void (*close_joystick)(void *) = nullptr;
    int (*set_button)(void *, int, Uint8) = nullptr;
    int (*set_axis)(void *, int, Sint16) = nullptr;
    Guid (*device_guid)(int) = nullptr;
    void (*guid_string)(Guid, char *, int) = nullptr;
    int (*add_mapping)(const char *) = nullptr;
    const char *(*error_text)() = nullptr;
};

// The pad's state reaches SDL 1.2's queue when SDL pumps its events.
std::vector<SDL_Event> wait_for_pad_events() {
    std::vector<SDL_Event> events;
    for (int pump = 0; pump < 5; ++pump) {
        SDL_Delay(5);
        for (const SDL_Event &event : drain_queue()) events.push_back(event);
    }
    return events;
}

class DesktopGamepadTest : public ::testing::Test {
   protected:
    void SetUp() override {
        // SDL drops pad input while no window of the program has the focus,
        // and the dummy video driver's window never gets it.
        setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
        unsetenv("SDL12COMPAT_USE_GAME_CONTROLLERS");
        if (!pad.attach()) GTEST_SKIP() << "no virtual gamepad: " << pad.problem;
        platform_before_video();
        ASSERT_NO_FATAL_FAILURE(open_game_screen(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK));
        ASSERT_EQ(SDL_NumJoysticks(), 1);
        ASSERT_NE(SDL_JoystickOpen(0), nullptr) << SDL_GetError();
        ASSERT_TRUE(pad.open()) << pad.problem;
        drain_queue();
        pad.move_left_stick_x(0);
        for (const SDL_Event &event : wait_for_pad_events()) platform_button_down(event);
    }
    void TearDown() override {
        pad.detach();
        SDL_Quit();
        unsetenv("SDL12COMPAT_USE_GAME_CONTROLLERS");
    }
    VirtualPad pad;
};

TEST_F(DesktopGamepadTest, SdlDeliversTheStandardLayoutAndEachButtonPressesItsButton) {
    for (int pad_button = 0; pad_button < 15; ++pad_button) {
        pad.press(pad_button, true);
        const std::vector<SDL_Event> downs = wait_for_pad_events();
        pad.press(pad_button, false);
        const std::vector<SDL_Event> ups = wait_for_pad_events();
        std::vector<int> delivered;
        std::vector<int> pressed;
        for (const std::vector<SDL_Event> *events : {&downs, &ups}) {
            for (const SDL_Event &event : *events) {
                if (event.type == SDL_JOYBUTTONDOWN) delivered.push_back(event.jbutton.button);
                const int button = platform_button_down(event);
                if (button != no_button) pressed.push_back(button);
            }
        }
        EXPECT_EQ(delivered, std::vector<int>{pad_button}) << pad_cases[pad_button].name;
        const int expected = pad_cases[pad_button].button;
        EXPECT_EQ(pressed, expected == no_button ? std::vector<int>{} : std::vector<int>{expected})
            << pad_cases[pad_button].name;
    }
}

TEST_F(DesktopGamepadTest, TheLeftStickHeldPastHalfWayPressesOnceUntilItComesBack) {
    const Sint16 positions[] = {-10000, -20000, -32768, -20000, -30000, -1000,
                                25000,  32767,  20000,  100,    20000};
    std::vector<int> pressed;
    for (Sint16 position : positions) {
        pad.move_left_stick_x(position);
        for (const SDL_Event &event : wait_for_pad_events()) {
            const int button = platform_button_down(event);
            if (button != no_button) pressed.push_back(button);
        }
    }
    EXPECT_EQ(pressed, (std::vector<int>{button_left, button_right, button_right}));
}
}  // namespace
