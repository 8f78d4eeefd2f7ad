// Start-up of SDL and the screen, and the splash.
#include "shell/start_up.h"

#include <cstdio>
#include <cstdlib>

#include "display/frame.h"
#include "platform/platform.h"
#include "shell/screen_updates.h"

SDL_Surface *start_video() {
    platform_before_video();
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) < 0) {
        std::fprintf(stderr, "ERROR: Could not initialize SDL:  %s\n", SDL_GetError());
        std::exit(1);
    }
    std::atexit(SDL_Quit);
    SDL_Surface *screen = platform_before_video_mode()
                              ? SDL_SetVideoMode(screen_width, screen_height, screen_depth_bits, 0)
                              : nullptr;
    if (screen == nullptr) {
        std::fprintf(stderr, "ERROR: Could not initialize game window: %s\n", SDL_GetError());
        std::exit(1);
    }
    SDL_ShowCursor(0);
    // Without a pad the game runs on and simply receives no button events.
    SDL_JoystickOpen(0);
    platform_after_video();
    return screen;
}

void show_splash(SDL_Surface *screen, Uint32 duration_ms) {
    light_all(SegmentTable, segment_count);
    compose_screen_frame();
    show_composed_frame(screen);
    SDL_Delay(duration_ms);
    // The all-lit frame stays on screen until the title presents its own.
    clear_all(SegmentTable, segment_count);
}
