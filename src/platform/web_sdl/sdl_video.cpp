// The browser edition's pictures: software surfaces in the handheld's 5-6-5
// format with real colour keys, the XPM reader, and the screen shown on the
// page's canvas.
//
// The browser's SDL 1 keeps every surface as 32-bit canvas pixels, ignores
// colour keys and has neither SDL_DisplayFormat nor an XPM reader. So every
// surface the game makes is made here instead, in plain memory: pictures and
// frames are then the handheld's to the bit, the colour key is compared on the
// 5-6-5 value (the credit banner's #F803FD ground is keyed out like magenta),
// and a frame is composed without the canvas. Only the screen surface is the
// browser SDL's own: presenting a frame converts it onto the screen's canvas
// pixels, and SDL_UpdateRect puts those on the page.
//
// Everything here runs on the browser's one thread, called by the game's main
// loop (src/display), so nothing is locked.
#include <SDL.h>
#include <SDL_image.h>
#include <emscripten.h>

#include <cstdlib>
#include <cstring>

#include "platform/web_sdl/pixels_565.h"
#include "platform/web_sdl/xpm_reader.h"

namespace {
constexpr Uint32 red_mask_565 = 0xF800, green_mask_565 = 0x07E0, blue_mask_565 = 0x001F;
// The XPM reader's 0xAARRGGBB pixels.
constexpr Uint32 red_mask_8888 = 0x00FF0000, green_mask_8888 = 0x0000FF00, blue_mask_8888 = 0x000000FF,
                 alpha_mask_8888 = 0xFF000000;
constexpr int canvas_bytes_per_pixel = 4;

// A surface made here: SDL's record first, so that the game's SDL_Surface
// pointer is also a pointer to this, then its format and colour key.
struct MemorySurface {
    SDL_Surface surface;
    SDL_PixelFormat format;
    bool keyed;
    Uint32 colour_key;
};

unsigned frames_presented = 0;

bool is_screen(const SDL_Surface *surface) { return surface != nullptr && surface == SDL_GetVideoSurface(); }

MemorySurface *memory_surface(SDL_Surface *surface) {
    if (surface == nullptr || is_screen(surface)) return nullptr;
    return reinterpret_cast<MemorySurface *>(surface);
}

int bit_count(Uint32 mask) {
    int count = 0;
    for (; mask != 0; mask &= mask - 1) ++count;
    return count;
}

int lowest_bit(Uint32 mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while ((mask & 1u) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

void describe_channel(Uint32 mask, Uint32 &format_mask, Uint8 &loss, Uint8 &shift) {
    format_mask = mask;
    loss = static_cast<Uint8>(8 - bit_count(mask));
    shift = static_cast<Uint8>(lowest_bit(mask));
}

void describe_format(SDL_PixelFormat &format, int bits, Uint32 red, Uint32 green, Uint32 blue, Uint32 alpha) {
    std::memset(&format, 0, sizeof format);
    format.BitsPerPixel = static_cast<Uint8>(bits);
    format.BytesPerPixel = static_cast<Uint8>(bits / 8);
    describe_channel(red, format.Rmask, format.Rloss, format.Rshift);
    describe_channel(green, format.Gmask, format.Gloss, format.Gshift);
    describe_channel(blue, format.Bmask, format.Bloss, format.Bshift);
    describe_channel(alpha, format.Amask, format.Aloss, format.Ashift);
    format.refcount = 1;
}

bool is_565(const SDL_PixelFormat &format) {
    return format.BytesPerPixel == 2 && format.Rmask == red_mask_565 && format.Gmask == green_mask_565 &&
           format.Bmask == blue_mask_565;
}

Uint32 read_pixel(const SDL_Surface &surface, int x, int y) {
    const Uint8 *row = static_cast<const Uint8 *>(surface.pixels) + y * surface.pitch;
    if (surface.format->BytesPerPixel == 2) return reinterpret_cast<const Uint16 *>(row)[x];
    return reinterpret_cast<const Uint32 *>(row)[x];
}

Uint8 channel_of(Uint32 pixel, Uint32 mask, Uint8 shift, Uint8 loss) {
    if (mask == 0) return 0;
    // Only the 8-bit channels of the XPM reader and the 5-6-5 ones are made
    // here; the low bits of a short channel stay 0, as pixel_565 drops them.
    return static_cast<Uint8>(((pixel & mask) >> shift) << loss);
}

SDL_Surface *make_surface(int width, int height, int bits, Uint32 red, Uint32 green, Uint32 blue,
                          Uint32 alpha) {
    if (width <= 0 || height <= 0) {
        SDL_SetError("Surface of %d x %d pixels", width, height);
        return nullptr;
    }
    auto *made = static_cast<MemorySurface *>(std::calloc(1, sizeof(MemorySurface)));
    if (made == nullptr) {
        SDL_SetError("Out of memory");
        return nullptr;
    }
    describe_format(made->format, bits, red, green, blue, alpha);
    SDL_Surface &surface = made->surface;
    surface.format = &made->format;
    surface.w = width;
    surface.h = height;
    // Rows start on 4-byte boundaries, as SDL lays them out.
    surface.pitch = (width * (bits / 8) + 3) & ~3;
    surface.pixels = std::calloc(static_cast<std::size_t>(surface.pitch) * height, 1);
    if (surface.pixels == nullptr) {
        std::free(made);
        SDL_SetError("Out of memory");
        return nullptr;
    }
    surface.clip_rect = {0, 0, width, height};
    surface.refcount = 1;
    return &surface;
}

// clang-format off
EM_JS(void, put_on_canvas, (const Uint8 *pixels, int width, int height, int x, int y, int w, int h), {
    const image =
        new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4), width, height);
    Module.canvas.getContext('2d').putImageData(image, 0, 0, x, y, w, h);
});
// clang-format on
}  // namespace

// Depth 16 with no masks is the handheld's 5-6-5, as the game asks for its
// work surface; 32 bits with no masks is 8 bits a channel. Other depths are
// not needed by the game and fail.
SDL_Surface *SDL_CreateRGBSurface(Uint32, int width, int height, int depth, Uint32 Rmask, Uint32 Gmask,
                                  Uint32 Bmask, Uint32 Amask) {
    const bool no_masks = (Rmask | Gmask | Bmask | Amask) == 0;
    if (depth == 16 && no_masks)
        return make_surface(width, height, 16, red_mask_565, green_mask_565, blue_mask_565, 0);
    if (depth == 32 && no_masks)
        return make_surface(width, height, 32, red_mask_8888, green_mask_8888, blue_mask_8888, 0);
    if (depth == 16 || depth == 32) return make_surface(width, height, depth, Rmask, Gmask, Bmask, Amask);
    SDL_SetError("Surfaces of %d bits per pixel are not supported", depth);
    return nullptr;
}

// The display format is the handheld's: 5-6-5, each channel's top bits kept.
// A colour key travels along, converted.
SDL_Surface *SDL_DisplayFormat(SDL_Surface *surface) {
    const MemorySurface *source = memory_surface(surface);
    if (source == nullptr) {
        SDL_SetError("Only pictures, not the screen, can be converted");
        return nullptr;
    }
    SDL_Surface *converted =
        make_surface(surface->w, surface->h, 16, red_mask_565, green_mask_565, blue_mask_565, 0);
    if (converted == nullptr) return nullptr;
    const SDL_PixelFormat &format = *surface->format;
    auto to_565 = [&format](Uint32 pixel) {
        return pixel_565(channel_of(pixel, format.Rmask, format.Rshift, format.Rloss),
                         channel_of(pixel, format.Gmask, format.Gshift, format.Gloss),
                         channel_of(pixel, format.Bmask, format.Bshift, format.Bloss));
    };
    for (int y = 0; y < surface->h; ++y) {
        Uint16 *out =
            reinterpret_cast<Uint16 *>(static_cast<Uint8 *>(converted->pixels) + y * converted->pitch);
        for (int x = 0; x < surface->w; ++x) out[x] = to_565(read_pixel(*surface, x, y));
    }
    MemorySurface *made = memory_surface(converted);
    made->keyed = source->keyed;
    made->colour_key = to_565(source->colour_key);
    if (made->keyed) converted->flags |= SDL_SRCCOLORKEY;
    return converted;
}

void SDL_FreeSurface(SDL_Surface *surface) {
    // The screen belongs to the browser's SDL.
    MemorySurface *owned = memory_surface(surface);
    if (owned == nullptr) return;
    if (--surface->refcount > 0) return;
    std::free(surface->pixels);
    std::free(owned);
}

// Any format described by masks: the top bits of each 8-bit channel, and a
// full alpha where there is one. Worked out from the masks alone, as the
// browser SDL's screen format fills in nothing else.
Uint32 SDL_MapRGB(const SDL_PixelFormat *format, Uint8 r, Uint8 g, Uint8 b) {
    auto place = [](Uint8 channel, Uint32 mask) {
        return ((Uint32{channel} >> (8 - bit_count(mask))) << lowest_bit(mask)) & mask;
    };
    return place(r, format->Rmask) | place(g, format->Gmask) | place(b, format->Bmask) | format->Amask;
}

// The key is kept as a pixel value and compared as one, as on the handheld.
int SDL_SetColorKey(SDL_Surface *surface, int flag, Uint32 key) {
    MemorySurface *owned = memory_surface(surface);
    if (owned == nullptr) {
        SDL_SetError("The screen takes no colour key");
        return -1;
    }
    owned->keyed = (flag & SDL_SRCCOLORKEY) != 0;
    owned->colour_key = key;
    if (owned->keyed)
        surface->flags |= SDL_SRCCOLORKEY;
    else
        surface->flags &= ~Uint32{SDL_SRCCOLORKEY};
    return 0;
}

// Copies a 5-6-5 picture onto another 5-6-5 surface or onto the screen,
// clipped to both, skipping keyed pixels. As in SDL, the destination
// rectangle's size is not looked at and it receives the area drawn.
int SDL_UpperBlit(SDL_Surface *src, const SDL_Rect *srcrect, SDL_Surface *dst, SDL_Rect *dstrect) {
    const MemorySurface *source = memory_surface(src);
    if (source == nullptr || dst == nullptr || !is_565(*src->format)) {
        SDL_SetError("Only 5-6-5 pictures can be drawn");
        return -1;
    }
    PixelArea area = srcrect != nullptr ? PixelArea{srcrect->x, srcrect->y, srcrect->w, srcrect->h}
                                        : PixelArea{0, 0, src->w, src->h};
    int x = dstrect != nullptr ? dstrect->x : 0;
    int y = dstrect != nullptr ? dstrect->y : 0;
    const bool drawn = clip_copy(area, src->w, src->h, x, y, dst->w, dst->h);
    if (dstrect != nullptr) *dstrect = {x, y, drawn ? area.width : 0, drawn ? area.height : 0};
    if (!drawn) return 0;

    const auto *pixels = static_cast<const Uint16 *>(src->pixels);
    const int source_pitch = src->pitch / 2;
    const auto key = static_cast<Uint16>(source->colour_key);
    if (is_screen(dst)) {
        copy_pixels_565_to_rgba(pixels, source_pitch, area, source->keyed, key,
                                static_cast<Uint8 *>(dst->pixels), dst->pitch, x, y);
        return 0;
    }
    if (!is_565(*dst->format)) {
        SDL_SetError("Only 5-6-5 surfaces can be drawn on");
        return -1;
    }
    copy_pixels_565(pixels, source_pitch, area, source->keyed, key, static_cast<Uint16 *>(dst->pixels),
                    dst->pitch / 2, x, y);
    return 0;
}

// Puts the screen's pixels on the page's canvas; all zeros means the whole
// screen, as in SDL 1.2.
void SDL_UpdateRect(SDL_Surface *screen, Sint32 x, Sint32 y, Uint32 w, Uint32 h) {
    if (!is_screen(screen) || screen->pixels == nullptr ||
        screen->pitch != screen->w * canvas_bytes_per_pixel)
        return;
    if (x == 0 && y == 0 && w == 0 && h == 0) {
        w = static_cast<Uint32>(screen->w);
        h = static_cast<Uint32>(screen->h);
    }
    put_on_canvas(static_cast<const Uint8 *>(screen->pixels), screen->w, screen->h, x, y, static_cast<int>(w),
                  static_cast<int>(h));
    ++frames_presented;
}

// Reads one of the built-in pictures into a new 32-bit surface (0xAARRGGBB);
// "None" is transparent magenta.
SDL_Surface *IMG_ReadXPMFromArray(char **xpm) {
    XpmHeader header = {};
    if (!read_xpm_header(xpm, header)) {
        SDL_SetError("Malformed XPM header");
        return nullptr;
    }
    SDL_Surface *surface = make_surface(header.width, header.height, 32, red_mask_8888, green_mask_8888,
                                        blue_mask_8888, alpha_mask_8888);
    if (surface == nullptr) return nullptr;
    if (!read_xpm_pixels(xpm, header, static_cast<std::uint32_t *>(surface->pixels), surface->pitch / 4)) {
        SDL_FreeSurface(surface);
        SDL_SetError("Malformed XPM colours or pixels");
        return nullptr;
    }
    return surface;
}

// For the page and its test: how many frames have been put on the canvas.
extern "C" EMSCRIPTEN_KEEPALIVE unsigned lcdrive_frames_presented() { return frames_presented; }
