// SDL's blocking event wait and joystick 0 for the browser edition, whose
// SDL 1 has no SDL_WaitEvent and sees only a pad that was known at start-up
// (browsers reveal a pad only once one of its buttons is pressed).
//
// The page has one thread, so the wait cannot block it: it sleeps through the
// browser's event loop (an asynchronous sleep, built with ASYNCIFY) and lets
// the page run. It sleeps until something that queues an event wakes it (the
// tick timer, a key, a tap, the page hidden or losing the focus). Browsers
// tell no pad's presses, so once a pad has been connected the wait also
// wakes every 10 ms to read it, as SDL 1.2 on the desktop looks every 10 ms;
// until then it reads no pad and sleeps on. Nothing spins.
//
// This layer alone listens for pads (see pad_listening.h), and tells the page
// of a pad's coming and going with an event of its own on window,
// 'lcdrivepadchange', whose detail.connected says whether a pad is there.
#include <SDL.h>
#include <emscripten.h>

#include "platform/web_sdl/browser_wait.h"
#include "platform/web_sdl/pad_listening.h"

// The handle SDL_JoystickOpen gives; the game never looks at it.
struct _SDL_Joystick {
    int index;
};

namespace {
// How often a connected pad is read; without one the sleep has no end of its own.
constexpr int pad_reading_period_ms = 10;
constexpr int no_end = -1;
constexpr int max_pad_buttons = 31;
// The pad's stick is read as a digital direction, so that a held stick is
// one event rather than a stream of small movements.
constexpr int stick_axis = 0;
constexpr Sint16 stick_left_value = -32768, stick_right_value = 32767;

SDL_Joystick first_pad = {0};
bool wakers_installed = false;
Uint32 pad_buttons_down = 0;
int pad_stick_direction = 0;

// The first connected pad's pressed buttons, bit n for button n (the browser's
// standard layout numbers them), or 0 without a pad.
// clang-format off
EM_JS(int, read_pad_buttons, (int max_buttons), {
    const pads = navigator.getGamepads ? navigator.getGamepads() : [];
    for (const pad of pads) {
        if (!pad || !pad.connected) continue;
        let down = 0;
        pad.buttons.forEach((button, index) => {
            if (index < max_buttons && button.pressed) down |= 1 << index;
        });
        return down;
    }
    return 0;
});
// clang-format on

// The first connected pad's stick, left (-1), centred (0) or right (1), with
// the middle half of its travel counted as centred.
// clang-format off
EM_JS(int, read_pad_stick, (int axis), {
    const pads = navigator.getGamepads ? navigator.getGamepads() : [];
    for (const pad of pads) {
        if (!pad || !pad.connected) continue;
        const value = pad.axes.length > axis ? pad.axes[axis] : 0;
        return value < -0.5 ? -1 : value > 0.5 ? 1 : 0;
    }
    return 0;
});
// clang-format on

// clang-format off
EM_ASYNC_JS(void, sleep_until_woken, (int longest_ms), {
    await new Promise((resolve) => {
        const timeout = longest_ms < 0 ? null : setTimeout(finish, longest_ms);
        function finish() {
            if (timeout !== null) clearTimeout(timeout);
            Module.lcdriveEndSleep = null;
            resolve();
        }
        Module.lcdriveEndSleep = finish;
    });
});
// clang-format on

// clang-format off
EM_JS(void, end_sleep, (), {
    if (Module.lcdriveEndSleep) Module.lcdriveEndSleep();
});
// clang-format on

// In a running game with no pad seen yet, the page listens for one in a
// window of this long out of every period: a pad whose button is pressed
// then is found within about a period, and the browser's polling (which runs
// while the page listens) runs a quarter of the time.
constexpr int pad_window_ms = 250;
constexpr int pad_window_period_ms = 1000;

// Keys, taps, the focus and the page's visibility wake the wait too. These
// listeners are added after SDL's own (SDL_Init and SDL_SetVideoMode add
// those), so SDL has queued the event by the time the wait wakes.
// clang-format off
EM_JS(void, install_wakers, (), {
    const wake = () => {
        if (Module.lcdriveEndSleep) Module.lcdriveEndSleep();
    };
    for (const name of ['keydown', 'keyup', 'visibilitychange']) document.addEventListener(name, wake);
    for (const name of ['focus', 'blur']) window.addEventListener(name, wake);
    for (const name of ['mousedown', 'mouseup', 'touchstart', 'touchend'])
        Module.canvas.addEventListener(name, wake, true);
});
// clang-format on

// The page's listening for pads, made on first use. A pad counts as seen from
// the browser's first word of one (a press reveals it), or when a look finds
// one there; it is read from then on, and a pad unplugged reads as all
// released. Listening means the 'gamepadconnected' and 'gamepaddisconnected'
// listeners are on window; a look is one navigator.getGamepads(), made only
// while they are (a look alone would start the browser's polling for good,
// and removing the listeners stops it).
// clang-format off
EM_JS(void, set_pad_listening, (int all_the_time, int window_ms, int period_ms), {
    let pads = Module.lcdrivePads;
    if (!pads) {
        const anyPad = () => Array.from(navigator.getGamepads ? navigator.getGamepads() : [])
            .some((pad) => pad && pad.connected);
        const tell = (connected) =>
            window.dispatchEvent(new CustomEvent('lcdrivepadchange', { detail: { connected } }));
        pads = Module.lcdrivePads = {
            allTheTime: true, listening: false, timer: null,
            seen() {
                if (Module.lcdrivePadConnected) return;
                Module.lcdrivePadConnected = true;
                pads.apply();
                if (Module.lcdriveEndSleep) Module.lcdriveEndSleep();
            },
            connected() {
                pads.seen();
                tell(true);
            },
            disconnected() { tell(anyPad()); },
            look() {
                if (anyPad()) pads.connected();
            },
            listen(on) {
                if (pads.listening === on) return;
                pads.listening = on;
                const change = on ? 'addEventListener' : 'removeEventListener';
                window[change]('gamepadconnected', pads.connected);
                window[change]('gamepaddisconnected', pads.disconnected);
            },
            // Listens now, and looks; in a running game stops again after
            // the window and listens again a period after it began.
            openWindow() {
                pads.listen(true);
                pads.look();
                if (pads.windowed()) pads.timer = setTimeout(pads.closeWindow, pads.windowMs);
            },
            closeWindow() {
                pads.listen(false);
                pads.timer = setTimeout(pads.openWindow, pads.periodMs - pads.windowMs);
            },
            windowed() { return !pads.allTheTime && !Module.lcdrivePadConnected; },
            apply() {
                if (pads.timer !== null) clearTimeout(pads.timer);
                pads.timer = null;
                if (pads.windowed()) pads.closeWindow();
                else pads.listen(true);
            },
        };
        Module.lcdrivePadConnected = false;
        pads.listen(true);
        pads.look();
    }
    pads.windowMs = window_ms;
    pads.periodMs = period_ms;
    pads.allTheTime = !!all_the_time;
    pads.apply();
});
// clang-format on

// clang-format off
EM_JS(int, pad_listening_made, (), {
    return Module.lcdrivePads ? 1 : 0;
});
// clang-format on

// clang-format off
EM_JS(int, pad_connected, (), {
    return Module.lcdrivePadConnected ? 1 : 0;
});
// clang-format on

// Listening all the time where the binding has not said otherwise yet.
void start_listening_for_pads() {
    if (pad_listening_made() == 0) set_pad_listening(1, pad_window_ms, pad_window_period_ms);
}

void push(SDL_Event &event) { SDL_PushEvent(&event); }

// Turns changes of the pad since the last look into joystick 0 events.
void read_pad() {
    const auto down = static_cast<Uint32>(read_pad_buttons(max_pad_buttons));
    const Uint32 changed = down ^ pad_buttons_down;
    for (int button = 0; button < max_pad_buttons; ++button) {
        const Uint32 bit = Uint32{1} << button;
        if ((changed & bit) == 0) continue;
        SDL_Event event = {};
        const bool pressed = (down & bit) != 0;
        event.jbutton.type = pressed ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
        event.jbutton.which = 0;
        event.jbutton.button = static_cast<Uint8>(button);
        event.jbutton.state = pressed ? SDL_PRESSED : SDL_RELEASED;
        push(event);
    }
    pad_buttons_down = down;

    const int direction = read_pad_stick(stick_axis);
    if (direction != pad_stick_direction) {
        SDL_Event event = {};
        event.jaxis.type = SDL_JOYAXISMOTION;
        event.jaxis.which = 0;
        event.jaxis.axis = stick_axis;
        event.jaxis.value = direction < 0 ? stick_left_value : direction > 0 ? stick_right_value : 0;
        push(event);
        pad_stick_direction = direction;
    }
}
}  // namespace

void wake_event_wait() { end_sleep(); }

void listen_for_pads_all_the_time(bool all_the_time) {
    set_pad_listening(all_the_time ? 1 : 0, pad_window_ms, pad_window_period_ms);
}

// Returns 1 with the next event; never fails. With a null event it only waits
// until one is queued and leaves it there.
int SDL_WaitEvent(SDL_Event *event) {
    if (!wakers_installed) {
        install_wakers();
        wakers_installed = true;
        start_listening_for_pads();
    }
    for (;;) {
        const bool reading_pad = pad_connected() != 0;
        if (reading_pad) read_pad();
        if (SDL_PollEvent(event) != 0) return 1;
        sleep_until_woken(reading_pad ? pad_reading_period_ms : no_end);
    }
}

// The pad is read by SDL_WaitEvent once one is connected, so opening it
// only hands back a handle. The browser SDL's own joystick stays closed, or a
// pad known at start-up would send every press twice.
SDL_Joystick *SDL_JoystickOpen(int device_index) {
    if (device_index != 0) return nullptr;
    return &first_pad;
}
