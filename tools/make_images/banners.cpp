// The text banners and the credit banner.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pictures.h"
#include "pixel_font.h"

constexpr int banner_lettering_top = 3;  // the lettering stands on rows 3 to 11

// Where each banner's lettering starts. Each banner is centred on the
// strip to within two pixels, each at its own place.
struct BannerDesign {
    const char *words;
    int left_column;
};

static const BannerDesign banner_designs[] = {
    {"PUSH START", 23},   // columns 23 to 106
    {"GAME OVER", 25},    // 25 to 103
    {"CRASH!", 40},       // 40 to 88
    {"OUT OF FUEL", 21},  // 21 to 108
    {"CASH", 45},         // 45 to 79
    {"REFUELING", 27},    // 27 to 99
};

void draw_banner(Canvas &canvas, const char *words) {
    for (const BannerDesign &banner : banner_designs)
        if (std::strcmp(banner.words, words) == 0) {
            draw_text(canvas, banner_font, words, banner.left_column, banner_lettering_top, canvas.ink);
            return;
        }
    std::fprintf(stderr, "make_images: no banner design for %s\n", words);
    std::exit(1);
}

// The credit line, centred, with a rule under it across the whole banner.
static const char *const credit_line = "LCDRIVE 2026";
constexpr int credit_lettering_top = 3;
constexpr int credit_rule_row = 12;
// The dark pixels of the credit banner: lettering and rule together.
constexpr int credit_dark_pixels = 245;

void draw_credit_banner(Canvas &canvas) {
    const int left = (canvas.width - text_width(credit_font, credit_line)) / 2;
    int dark = draw_text(canvas, credit_font, credit_line, left, credit_lettering_top, canvas.ink);
    ink_rect(canvas, 0, credit_rule_row, canvas.width - 1, credit_rule_row);
    dark += canvas.width;
    if (dark != credit_dark_pixels) {
        std::fprintf(stderr, "make_images: the credit banner has %d dark pixels, not %d\n", dark,
                     credit_dark_pixels);
        std::exit(1);
    }
}
