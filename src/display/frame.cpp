// Composing a frame on the work surface and presenting it on the screen.
#include "display/frame.h"

#include <SDL.h>

#include "display/ghosts.h"

SDL_Surface *work_surface = nullptr;
SDL_Surface *background = nullptr;

void compose_frame(SDL_Surface *destination, SDL_Surface *background_picture, Segment *table) {
    // The background is opaque, so this overwrites every pixel of the last
    // frame. With the ghosts shown it is the background with the ghosts on it.
    SDL_BlitSurface(frame_underlay(background_picture), nullptr, destination, nullptr);
    for (int i = 0; i < segment_count; ++i) {
        const Segment &segment = table[i];
        if (segment.lit == 0) continue;
        // The blit clips at the surface's edges; the colour key lets the
        // background (or an earlier segment) show through.
        SDL_Rect place = {static_cast<Sint16>(segment.x), static_cast<Sint16>(segment.y),
                          static_cast<Uint16>(segment.image->w), static_cast<Uint16>(segment.image->h)};
        SDL_BlitSurface(segment.image, nullptr, destination, &place);
    }
}

void present_frame(SDL_Surface *screen) {
    SDL_BlitSurface(work_surface, nullptr, screen, nullptr);
    SDL_UpdateRect(screen, 0, 0, screen_width, screen_height);
}
