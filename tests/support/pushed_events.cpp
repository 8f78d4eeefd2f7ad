// Events pushed onto SDL's queue as the timer, the window, the keyboard and
// the pad push them.
#include "pushed_events.h"

#include "game/buttons.h"
#include "shell/event_loop.h"

// Each function fills a zeroed event on the stack and hands it to SDL_PushEvent, which copies it
// into the queue, so the local may go out of scope at once. Button presses end in push_key or
// push_pad_button, depending on the platform built for.
void push_tick() {
    SDL_Event event = {};
    // SDL_Event is a union whose members all begin with the type, so setting it here also sets
    // event.type.
    event.user.type = tick_event_type;
    SDL_PushEvent(&event);
}

void push_quit() {
    SDL_Event event = {};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
}

void push_key(SDLKey key, bool down, SDLMod mod) {
    SDL_Event event = {};
    event.key.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    event.key.keysym.mod = mod;
    SDL_PushEvent(&event);
}

void push_key_down(SDLKey key) { push_key(key, true); }

void push_pad_button(int pad_button, bool down) {
    SDL_Event event = {};
    event.jbutton.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
    event.jbutton.which = 0;
    // SDL keeps the button in eight bits, so only numbers from 0 to 255 arrive unchanged.
    event.jbutton.button = static_cast<Uint8>(pad_button);
    event.jbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&event);
}

bool push_button(int button, bool down) {
#ifdef LCDRIVE_PLATFORM_handheld
    push_pad_button(button, down);
    return true;
#else
    // One of the keys the desktop binds to each button.
    struct ButtonKey {
        int button;
        SDLKey key;
    };
    static const ButtonKey keys[] = {
        {button_left, SDLK_LEFT},         {button_right, SDLK_RIGHT}, {button_start, SDLK_RETURN},
        {button_select, SDLK_q},          {button_quit, SDLK_ESCAPE}, {button_volume_up, SDLK_KP_PLUS},
        {button_volume_down, SDLK_MINUS},
    };
    // The first matching entry decides: button_start, for example, pushes SDLK_RETURN.
    for (const ButtonKey &entry : keys) {
        if (entry.button != button) continue;
        push_key(entry.key, down);
        return true;
    }
    return false;
#endif
}
