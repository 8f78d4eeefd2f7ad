// The ghost layer: the background with every segment faintly over it, made
// once so that a frame with the ghosts costs what a frame without them does.
#include "display/ghosts.h"

#include <SDL.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include "display/frame.h"
#include "display/segment_table.h"

SDL_Surface *ghost_layer = nullptr;

namespace {
constexpr Uint32 sixteenths = 16;
bool shown = false;

[[noreturn]] void stop_start_up() {
    std::fprintf(stderr, "ERROR: Could not make the ghost layer: %s\n", SDL_GetError());
    std::exit(1);
}

// One channel of `under` moved ghost_strength_sixteenths of the way to the
// same channel of `over`, rounded to the nearest. Equal pixels stay as they
// are, whatever the channel's width.
Uint32 blend_channel(Uint32 under, Uint32 over, Uint32 mask) {
    if (mask == 0) return 0;
    Uint32 shift = 0;
    while (((mask >> shift) & 1u) == 0) ++shift;
    const Uint32 low = (under & mask) >> shift;
    const Uint32 high = (over & mask) >> shift;
    const Uint32 strength = ghost_strength_sixteenths;
    const Uint32 mixed = (low * (sixteenths - strength) + high * strength + sixteenths / 2) / sixteenths;
    return (mixed << shift) & mask;
}

Uint16 *pixel_row(SDL_Surface *surface, int y) {
    return reinterpret_cast<Uint16 *>(static_cast<Uint8 *>(surface->pixels) +
                                      static_cast<std::ptrdiff_t>(y) * surface->pitch);
}

// Blends `drawn` into the layer over `area`. `drawn` is the layer with one
// segment blitted on it, so its colour key has already been applied by the
// same blit that draws the segment lit: where the picture is transparent the
// two pixels are equal and the layer keeps its own.
void blend_into_layer(SDL_Surface *drawn, const SDL_Rect &area) {
    const SDL_PixelFormat &format = *ghost_layer->format;
    for (int y = area.y; y < area.y + area.h; ++y) {
        Uint16 *layer_row = pixel_row(ghost_layer, y);
        const Uint16 *drawn_row = pixel_row(drawn, y);
        for (int x = area.x; x < area.x + area.w; ++x) {
            const Uint32 under = layer_row[x];
            const Uint32 over = drawn_row[x];
            if (under == over) continue;
            layer_row[x] = static_cast<Uint16>(blend_channel(under, over, format.Rmask) |
                                               blend_channel(under, over, format.Gmask) |
                                               blend_channel(under, over, format.Bmask));
        }
    }
}
}  // namespace

void make_ghost_layer() {
    ghost_layer = SDL_DisplayFormat(background);
    if (ghost_layer == nullptr) stop_start_up();
    SDL_SetColorKey(ghost_layer, 0, 0);
    // The pixels are read and written here as 16-bit values: the screen's
    // depth on every build. Anything else gets no ghosts.
    if (ghost_layer->format->BytesPerPixel != sizeof(Uint16)) {
        free_ghost_layer();
        return;
    }
    SDL_Surface *drawn = SDL_DisplayFormat(background);
    if (drawn == nullptr) stop_start_up();
    SDL_SetColorKey(drawn, 0, 0);

    // In table order, as the lit segments are drawn, so that where two ghosts
    // overlap the higher index is on top.
    for (int i = 0; i < segment_count; ++i) {
        const Segment &segment = SegmentTable[i];
        SDL_Rect place = {static_cast<Sint16>(segment.x), static_cast<Sint16>(segment.y),
                          static_cast<Uint16>(segment.image->w), static_cast<Uint16>(segment.image->h)};
        // The layer as it stands under the picture, then the picture over it;
        // the blit clips `place` to the screen.
        SDL_Rect copied = place;
        SDL_BlitSurface(ghost_layer, &place, drawn, &copied);
        SDL_Rect area = place;
        SDL_BlitSurface(segment.image, nullptr, drawn, &area);
        if (area.w == 0 || area.h == 0) continue;
        blend_into_layer(drawn, area);
    }
    SDL_FreeSurface(drawn);
}

void free_ghost_layer() {
    if (ghost_layer == nullptr) return;
    SDL_FreeSurface(ghost_layer);
    ghost_layer = nullptr;
    shown = false;
}

void toggle_ghosts() { shown = !shown; }

bool ghosts_shown() { return shown; }

SDL_Surface *frame_underlay(SDL_Surface *background_picture) {
    if (!shown || ghost_layer == nullptr || background_picture != background) return background_picture;
    return ghost_layer;
}
