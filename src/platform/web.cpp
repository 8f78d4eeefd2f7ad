// A web page: the keyboard as on the desktop, the browser's gamepad, taps or
// clicks on the screen; a game pauses when the page is hidden or loses the
// focus, and the page shows that it is paused; on quitting the page is told
// that the game ended. What the browser's SDL lacks is supplied by
// src/platform/web_sdl.
#include <emscripten.h>

#include <cstdio>

#include "game/buttons.h"
#include "platform/keyboard_and_pad.h"
#include "platform/platform.h"
#include "platform/web_sdl/browser_wait.h"
#include "platform/web_sdl/pad_listening.h"
#include "shell/replays.h"
#include "shell/screen_updates.h"

namespace {
// Chromium passes these raw browser codes for the main keyboard's "=" and
// "-" keys; Firefox sends ones that are SDL's own.
constexpr SDL_Keycode browser_equals_key = 187;
constexpr SDL_Keycode browser_minus_key = 189;
// The browser's SDL passes the Pause key on as its raw browser code too.
constexpr SDL_Keycode browser_pause_key = 19;

// The page's own keys, besides those it shares with the desktop
// (keyboard_and_pad.cpp). The keypad's Enter arrives as Return.
const KeyBinding own_key_bindings[] = {
    {browser_equals_key, button_volume_up, "="},       // as Chromium sends it: louder
    {browser_minus_key, button_volume_down, "-"},      // as Chromium sends it: quieter
    {SDLK_p, press_toggle_pause, "P"},                 // pause or resume a game
    {browser_pause_key, press_toggle_pause, "Pause"},  // pause or resume a game
    {SDLK_F1, press_show_keys, "F1"},                  // the keys card
    {SDLK_w, press_watch_best_game, "W"},              // watch the best game kept, from the title
};

// The keys card, with the page's full-screen key.
constexpr KeysCardLines keys_card = keys_card_lines("F");

// The browser's standard gamepad layout, by its button numbers.
const PadBinding pad_bindings[] = {
    {14, button_left},                 // d-pad left
    {15, button_right},                // d-pad right
    {4, button_left_shoulder},         // left shoulder: steers left
    {5, button_right_shoulder},        // right shoulder: steers right
    {0, button_start},                 // A, the bottom face button
    {9, press_start_or_toggle_pause},  // Start: starts a game from the title, pauses or resumes one
    {8, button_select},                // Back / Select: quits from the title
    {1, button_quit},                  // B, the right face button: abandons a game, quits from the title
    {12, button_volume_up},            // d-pad up
    {13, button_volume_down},          // d-pad down
};

// A tap on the screen's left or right third steers, one in the middle
// starts a game. Screen columns, as SDL reports them.
constexpr int screen_width_pixels = 320;
constexpr int left_third_end = screen_width_pixels / 3;
constexpr int right_third_start = screen_width_pixels - left_third_end;

// Where the player is out of a running game: the title, a paused game, the
// keys card. There a player picks up a pad and presses to start or go on, so
// the page listens for one all the time; in a running game only now and then
// until one has been seen (pad_listening.h).
struct OutOfAGame {
    bool on_title;
    bool paused;
    bool keys_card;
};
OutOfAGame out_of_a_game = {true, false, false};

void listen_for_pads_as_the_game_stands() {
    listen_for_pads_all_the_time(out_of_a_game.on_title || out_of_a_game.paused || out_of_a_game.keys_card);
}

// The page's own presses (a tap on its pause sign, a click on its mute
// button) come as SDL user events of this type, the press in their code; the
// game's ticks are the type before it.
constexpr Uint32 page_press_event_type = SDL_USEREVENT + 1;

// The pad's stick (its horizontal axis) steers once each time it is pushed
// to a side: the events stand-in sends one event each time the stick's
// direction changes, so every push to a side is one event, at the axis's
// full value. Nothing is remembered here, for the same reason as with the
// keys below.
constexpr int pad_stick_axis = 0;

// Browsers repeat the key-down of a held key; the handheld's pad and SDL 1.2
// on the desktop give one press per press. The browser marks each repeat, so
// repeats are dropped before SDL sees them, by a listener that runs ahead of
// SDL's own. (Remembering which keys are held would not do: a loop ends on
// the event after its deciding one and drops it, and that is often a key's
// release, which the binding would then never see: the key would stay "held"
// and its next press on the following screen would count as a repeat.)
// clang-format off
EM_JS(void, drop_key_repeats, (), {
    window.addEventListener('keydown', (event) => {
        if (!event.repeat) return;
        event.stopImmediatePropagation();
        event.preventDefault();
    }, true);
});
// clang-format on

int button_for_tap(int x) {
    if (x < left_third_end) return button_left;
    if (x >= right_third_start) return button_right;
    return button_start;
}

// The browser's SDL reports the page hidden (another tab, a phone's screen
// off, the browser minimised) and the page losing the focus as window events.
bool loses_the_player(const SDL_WindowEvent &window) {
    return window.event == SDL_WINDOWEVENT_HIDDEN || window.event == SDL_WINDOWEVENT_FOCUS_LOST;
}
}  // namespace

namespace {
// A press made on the page rather than on a key. Runs between the game's
// steps, while its event wait sleeps.
void push_page_press(ShellPress press) {
    SDL_Event event = {};
    event.user.type = page_press_event_type;
    event.user.code = press;
    SDL_PushEvent(&event);
    wake_event_wait();
}
}  // namespace

// The page's pause sign, tapped or clicked: pause or resume, as P does.
extern "C" EMSCRIPTEN_KEEPALIVE void lcdrive_press_toggle_pause() { push_page_press(press_toggle_pause); }

// The help's mute button: mute or unmute, as M does.
extern "C" EMSCRIPTEN_KEEPALIVE void lcdrive_press_toggle_mute() { push_page_press(press_toggle_mute); }

// ---- Replays opened in the page

namespace {
// An opened file's text, copied here whole: the page checks its size against
// the reader's own cap before reading the file, and the copy checks it again.
char replay_text[replay_bytes_max];

// clang-format off
// The bytes the page left in Module.lcdriveReplayBytes (a Uint8Array), taken
// into `buffer`: their count, or -1 when there are none or too many.
EM_JS(int, take_page_replay_bytes, (char *buffer, int size), {
    const bytes = Module.lcdriveReplayBytes;
    Module.lcdriveReplayBytes = null;
    if (!(bytes instanceof Uint8Array) || bytes.length > size) return -1;
    HEAPU8.set(bytes, buffer);
    return bytes.length;
});

EM_JS(void, say_replay_refused, (const char *why), {
    if (Module.lcdriveReplayRefused) Module.lcdriveReplayRefused(UTF8ToString(why));
});
// clang-format on
}  // namespace

// The replay the page left in Module.lcdriveReplayBytes, read strictly: 1
// when it is one, and then it is watched as the title screen takes the press
// that follows (the page opens files on the title only); 0 when it is none,
// after the page is told why (the reader's one line), and nothing changes.
extern "C" EMSCRIPTEN_KEEPALIVE int lcdrive_open_replay() {
    char why[256];
    const int length = take_page_replay_bytes(replay_text, static_cast<int>(sizeof replay_text));
    if (length < 0) {
        std::snprintf(why, sizeof why, "larger than a replay can be (%u bytes at most)",
                      static_cast<unsigned>(replay_bytes_max));
        say_replay_refused(why);
        return 0;
    }
    if (!hand_replay_to_watch(replay_text, static_cast<std::size_t>(length), why, sizeof why)) {
        say_replay_refused(why);
        return 0;
    }
    push_page_press(press_watch_best_game);
    return 1;
}

// The reader's cap, which the page checks before it reads a file.
extern "C" EMSCRIPTEN_KEEPALIVE unsigned lcdrive_replay_bytes_max() {
    return static_cast<unsigned>(replay_bytes_max);
}

// The help's watch button: the best game kept, as W does on the title.
extern "C" EMSCRIPTEN_KEEPALIVE void lcdrive_press_watch_best_game() {
    push_page_press(press_watch_best_game);
}

// For the page's tests: what the last watching came to, as --check prints it
// (the digest in two 32-bit halves).
extern "C" EMSCRIPTEN_KEEPALIVE int lcdrive_watched_score() { return last_watched_game().score; }
extern "C" EMSCRIPTEN_KEEPALIVE int lcdrive_watched_ticks() { return last_watched_game().ticks; }
extern "C" EMSCRIPTEN_KEEPALIVE unsigned lcdrive_watched_digest_high() {
    return static_cast<unsigned>(last_watched_game().frames_digest >> 32);
}
extern "C" EMSCRIPTEN_KEEPALIVE unsigned lcdrive_watched_digest_low() {
    return static_cast<unsigned>(last_watched_game().frames_digest & 0xffffffffu);
}

extern const PlatformTraits platform_traits = {
    // plays_without_sound: as on the handheld, a page whose sound cannot
    // start ends, and says so.
    false,
    // can_toggle_ghosts: G shows the unlit segments faintly.
    true,
    // draws_paused_sign: the page's own sign, beside the screen, says that
    // the game is paused.
    false,
    // keeps_records: in the page's local storage (web_kept.cpp).
    true,
    // ticks_never_pile_up: as on the desktop, a page held up in the
    // background must not play the ticks it missed out in a burst when it
    // comes back.
    true,
    // presents_every_frame: each frame handed over is converted and put on
    // the canvas, so one that shows nothing new is left out.
    false,
    // records_games: every game, kept in the page's storage beside the
    // records.
    true,
    // sound_buffer_samples: one step; the page's own blocks of 1024 samples
    // are made of as many such buffers as they take (web_sdl/sdl_audio.cpp).
    128,
};

// The page starts the game with no arguments.
int platform_answer_arguments(int, char **) { return keep_starting; }

void platform_before_video() { drop_key_repeats(); }

// The canvas is the page's: whatever SDL found is it.
bool platform_before_video_mode() { return true; }

void platform_after_video() { SDL_WM_SetCaption("lcdrive", "lcdrive"); }

int platform_button_down(const SDL_Event &event) {
    switch (event.type) {
        case SDL_KEYDOWN:
            return button_for_key(event.key.keysym.sym, own_key_bindings);
        case SDL_JOYBUTTONDOWN:
            return button_for_pad(event.jbutton.button, pad_bindings);
        case SDL_JOYAXISMOTION:
            if (event.jaxis.axis != pad_stick_axis) return no_button;
            return steer_toward(stick_side(event.jaxis.value));
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button != SDL_BUTTON_LEFT) return no_button;
            return button_for_tap(event.button.x);
        case SDL_WINDOWEVENT:
            return loses_the_player(event.window) ? press_pause : no_button;
        case page_press_event_type:
            return event.user.code;
        default:
            return no_button;
    }
}

// Calls the page's hook Module[hook] with `shown`, where the page has one.
// clang-format off
EM_JS(void, call_page_hook, (const char *hook, int shown), {
    const call = Module[UTF8ToString(hook)];
    if (call) call(!!shown);
});
// clang-format on

static void tell_page(const char *hook, bool shown) { call_page_hook(hook, shown ? 1 : 0); }

// Closing the page ends everything at once; nothing asks the game to quit.
bool platform_quit_requested() { return false; }

// The page shows its pause sign over the screen, never in the game's frame.
void platform_show_paused(bool paused) {
    out_of_a_game.paused = paused;
    listen_for_pads_as_the_game_stands();
    tell_page("lcdrivePaused", paused);
}

// The whole card, W included: the page watches the best game kept too.
KeysCard platform_keys_card() { return keys_card_of(keys_card); }

// The page says under the screen that the best game is being watched.
void platform_show_watching(bool watching) { tell_page("lcdriveWatching", watching); }

// The page's pause sign stands aside while the card shows.
void platform_show_keys_card(bool shown) {
    out_of_a_game.keys_card = shown;
    listen_for_pads_as_the_game_stands();
    tell_page("lcdriveKeysCard", shown);
}

// The page says under the screen, on the first title screen, how to see the keys.
void platform_show_title_screen(bool on_title) {
    out_of_a_game.on_title = on_title;
    listen_for_pads_as_the_game_stands();
    tell_page("lcdriveTitleScreen", on_title);
}

// For the page and its tests: every frame the game composed, shown or not,
// one a tick (the canvas's own count is lcdrive_frames_presented).
extern "C" EMSCRIPTEN_KEEPALIVE unsigned lcdrive_frames_composed() { return frames_composed(); }

// The page started the game: it is told that the game has ended and offers
// to start it again.
void platform_hand_back() {
    EM_ASM({
        if (Module.lcdriveEnded) Module.lcdriveEnded();
    });
}
