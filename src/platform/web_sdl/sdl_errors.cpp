// SDL's error text, kept here because the browser's SDL 1 drops every
// message it is given; the start-up failures print it after "ERROR:".
#include <SDL.h>

#include <cstdarg>
#include <cstdio>

namespace {
char last_error[256] = "";
}

void SDL_SetError(const char *fmt, ...) {
    std::va_list arguments;
    va_start(arguments, fmt);
    std::vsnprintf(last_error, sizeof last_error, fmt, arguments);
    va_end(arguments);
}

const char *SDL_GetError() { return last_error; }
