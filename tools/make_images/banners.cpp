// The text banners and the credit banner.
#include <cstdio>
#include <cstdlib>

#include "pictures.h"
#include "pixel_font.h"

constexpr int banner_lettering_top = 3;  // the lettering stands on rows 3 to 11

void draw_banner(Canvas &canvas, const char *words, int left_column) {
    draw_text(canvas, banner_font, words, left_column, banner_lettering_top, canvas.ink);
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
