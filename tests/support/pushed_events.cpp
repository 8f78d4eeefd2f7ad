// Events pushed onto SDL's queue as the timer and the window push them.
#include "pushed_events.h"

#include <SDL.h>

#include "shell/event_loop.h"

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
