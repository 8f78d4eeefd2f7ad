// The paused sign and the keys card, lettered in the banner type over the
// last frame.
#include "shell/screen_overlays.h"

#include <cstddef>
#include <cstdio>

#include "display/frame.h"
#include "display/pixel_font.h"
#include "platform/platform.h"

namespace {
ScreenOverlays overlays = {false, false};

// Dark lettering on the LCD's pale ground, framed by a line of the same dark.
constexpr Uint8 ground_rgb[3] = {0xE4, 0xEC, 0xE0};
constexpr Uint8 ink_rgb[3] = {0x10, 0x14, 0x10};
constexpr int frame_line = 1;
constexpr int padding = 4;

const char paused_text[] = "PAUSED";
// Under the CASH label (0, 40, 16 rows high) and above the horizon, left of
// the banners at column 96: the sky that no segment covers.
constexpr int paused_sign_x = 18;
constexpr int paused_sign_y = 60;

const char card_heading[] = "KEYS";
// The best score kept, named on the card when above 0.
int card_best_score = 0;
const char card_footing[] = "ANY KEY: BACK";
constexpr int line_gap = 3;  // rows between two lines of lettering
// Columns between the keys and what they do: two word spaces (a space and a
// letter gap each side), so that the widest keys never read as one phrase
// with their action.
int column_gap() { return 2 * (banner_font.space_width + 2 * banner_font.letter_gap); }
constexpr int heading_gap = 5;  // rows under the heading and above the footing

int line_pitch() { return banner_font.height + line_gap; }

// "BEST 01230", as the window's title writes it, in the banner type.
void write_best_line(char (&line)[24]) { std::snprintf(line, sizeof line, "BEST %05d", card_best_score); }

struct CardColumns {
    int keys_width;
    int action_width;
};
CardColumns card_columns(const KeysCard &card) {
    CardColumns columns = {0, 0};
    for (int i = 0; i < card.line_count; ++i) {
        const int keys = text_width(banner_font, card.lines[i].keys);
        const int action = text_width(banner_font, card.lines[i].action);
        if (keys > columns.keys_width) columns.keys_width = keys;
        if (action > columns.action_width) columns.action_width = action;
    }
    return columns;
}

// The frame with the overlays on it, in the work surface's own format, made
// while an overlay is shown: the browser's screen takes only such pictures.
SDL_Surface *overlaid_frame = nullptr;

Uint16 colour(const Uint8 (&rgb)[3]) {
    return static_cast<Uint16>(SDL_MapRGB(overlaid_frame->format, rgb[0], rgb[1], rgb[2]));
}

// Written pixel by pixel: the browser's SDL has no fill of its own.
void fill(int x, int y, int width, int height, Uint16 pixel) {
    for (int row = y; row < y + height && row < overlaid_frame->h; ++row) {
        Uint16 *line = reinterpret_cast<Uint16 *>(static_cast<Uint8 *>(overlaid_frame->pixels) +
                                                  static_cast<std::ptrdiff_t>(row) * overlaid_frame->pitch);
        for (int column = x; column < x + width && column < overlaid_frame->w; ++column) line[column] = pixel;
    }
}

// A framed plate of the pale ground.
void draw_plate(const OverlayBox &box) {
    fill(box.x, box.y, box.width, box.height, colour(ink_rgb));
    fill(box.x + frame_line, box.y + frame_line, box.width - 2 * frame_line, box.height - 2 * frame_line,
         colour(ground_rgb));
}

// One line of lettering with its top-left corner at (x, y).
void draw_text(const char *text, int x, int y) {
    const Uint16 ink = colour(ink_rgb);
    for (const char *at = text; *at != '\0'; ++at) {
        if (const Glyph *glyph = find_glyph(banner_font, *at)) {
            for (int row = 0; row < banner_font.height; ++row)
                for (int column = 0; glyph->rows[row][column] != '\0'; ++column)
                    if (glyph->rows[row][column] == '#') fill(x + column, y + row, 1, 1, ink);
        }
        x += glyph_width(banner_font, *at) + banner_font.letter_gap;
    }
}

void draw_paused_sign() {
    const OverlayBox box = paused_sign_box();
    draw_plate(box);
    draw_text(paused_text, box.x + frame_line + padding, box.y + frame_line + padding);
}

void draw_keys_card() {
    const KeysCard card = platform_keys_card();
    const OverlayBox box = keys_card_box();
    const CardColumns columns = card_columns(card);
    draw_plate(box);
    const int left = box.x + frame_line + padding;
    int y = box.y + frame_line + padding;
    draw_text(card_heading, box.x + (box.width - text_width(banner_font, card_heading)) / 2, y);
    y += line_pitch() + heading_gap;
    for (int i = 0; i < card.line_count; ++i, y += line_pitch()) {
        draw_text(card.lines[i].keys, left, y);
        draw_text(card.lines[i].action, left + columns.keys_width + column_gap(), y);
    }
    y += heading_gap;
    if (card_best_score > 0) {
        char best[24];
        write_best_line(best);
        draw_text(best, box.x + (box.width - text_width(banner_font, best)) / 2, y);
        y += line_pitch();
    }
    draw_text(card_footing, box.x + (box.width - text_width(banner_font, card_footing)) / 2, y);
}

// The last frame again, what is asked for over it, and the whole screen
// refreshed; the card hides the sign, which would peek out from under it.
// With nothing asked for, the last frame itself.
void redraw() {
    SDL_Surface *screen = SDL_GetVideoSurface();
    if (screen == nullptr || work_surface == nullptr) return;
    const bool any = overlays.paused_sign || overlays.keys_card;
    if (any && overlaid_frame == nullptr) {
        const SDL_PixelFormat &format = *work_surface->format;
        overlaid_frame = SDL_CreateRGBSurface(0, screen_width, screen_height, format.BitsPerPixel,
                                              format.Rmask, format.Gmask, format.Bmask, 0);
    }
    if (!any || overlaid_frame == nullptr || overlaid_frame->format->BytesPerPixel != 2) {
        SDL_BlitSurface(work_surface, nullptr, screen, nullptr);
    } else {
        SDL_BlitSurface(work_surface, nullptr, overlaid_frame, nullptr);
        if (overlays.paused_sign && !overlays.keys_card) draw_paused_sign();
        if (overlays.keys_card) draw_keys_card();
        SDL_BlitSurface(overlaid_frame, nullptr, screen, nullptr);
    }
    SDL_UpdateRect(screen, 0, 0, screen_width, screen_height);
    // Taken away, the overlays leave the screen the last frame composed,
    // which is the one it was last handed: the presenter can go on leaving
    // out frames that repeat it (shell/screen_updates.h).
    if (!any && overlaid_frame != nullptr) {
        SDL_FreeSurface(overlaid_frame);
        overlaid_frame = nullptr;
    }
}
}  // namespace

const ScreenOverlays &screen_overlays() { return overlays; }

OverlayBox paused_sign_box() {
    const int inner = frame_line + padding;
    return {paused_sign_x, paused_sign_y, text_width(banner_font, paused_text) + 2 * inner,
            banner_font.height + 2 * inner};
}

OverlayBox keys_card_box() {
    const KeysCard card = platform_keys_card();
    const CardColumns columns = card_columns(card);
    const int inner = frame_line + padding;
    int width = columns.keys_width + column_gap() + columns.action_width;
    if (text_width(banner_font, card_footing) > width) width = text_width(banner_font, card_footing);
    width += 2 * inner;
    // The heading, the lines, the best if any, the footing; no gap after the last.
    const int best_lines = card_best_score > 0 ? 1 : 0;
    const int height =
        (card.line_count + best_lines + 2) * line_pitch() - line_gap + 2 * heading_gap + 2 * inner;
    return {(screen_width - width) / 2, (screen_height - height) / 2, width, height};
}

void show_paused_sign(bool shown) {
    if (overlays.paused_sign == shown) return;
    overlays.paused_sign = shown;
    redraw();
}

void show_keys_card(bool shown) {
    if (overlays.keys_card == shown) return;
    overlays.keys_card = shown;
    platform_show_keys_card(shown);
    redraw();
}

void show_best_on_keys_card(int best_score) { card_best_score = best_score; }

void clear_screen_overlays() {
    if (!overlays.paused_sign && !overlays.keys_card) return;
    if (overlays.keys_card) platform_show_keys_card(false);
    overlays = {false, false};
    redraw();
}
