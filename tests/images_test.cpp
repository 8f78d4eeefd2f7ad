// The built-in pictures checked against the game's catalogue of them: sizes,
// palettes, transparency and the shapes drawn, read both as XPM text and
// through SDL_image as the game reads them.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "assets/image_set_xpm.h"

namespace {

using Rgb = uint32_t;  // 0xRRGGBB

constexpr Rgb magenta = 0xFF00FF;
constexpr Rgb black = 0x000000;
constexpr Rgb white = 0xFFFFFF;
constexpr Rgb near_black = 0x070707;
constexpr Rgb credit_dark = 0x1D091B;
constexpr Rgb credit_ground = 0xF803FD;
constexpr uint16_t key_565 = 0xF81F;  // magenta on the 16-bit screen

uint16_t to_565(Rgb colour) {
    return static_cast<uint16_t>((((colour >> 16) & 0xFF) >> 3) << 11 | (((colour >> 8) & 0xFF) >> 2) << 5 |
                                 ((colour & 0xFF) >> 3));
}

// ---- the XPM text ----

struct XpmText {
    int width = 0, height = 0, colour_count = 0, chars_per_pixel = 0;
    std::vector<std::string> codes;         // in the order of the colour lines
    std::vector<std::string> colour_names;  // "None" or "#RRGGBB"
    std::vector<std::string> colour_lines;
    std::vector<std::string> rows;
};

XpmText parse_xpm(const char *const *xpm) {
    XpmText text;
    std::sscanf(xpm[0], "%d %d %d %d", &text.width, &text.height, &text.colour_count, &text.chars_per_pixel);
    for (int i = 0; i < text.colour_count; ++i) {
        const std::string line = xpm[1 + i];
        text.colour_lines.push_back(line);
        text.codes.push_back(line.substr(0, text.chars_per_pixel));
        const size_t colour_at = line.find("\tc ");
        text.colour_names.push_back(colour_at == std::string::npos ? "" : line.substr(colour_at + 3));
    }
    for (int y = 0; y < text.height; ++y) text.rows.push_back(xpm[1 + text.colour_count + y]);
    return text;
}

Rgb parse_colour(const std::string &name) {
    return static_cast<Rgb>(std::strtoul(name.c_str() + 1, nullptr, 16));
}

// ---- the decoded picture ----

struct Picture {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;

    Rgb at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    // Drawn: anything the colour key lets through on the screen.
    bool drawn(int x, int y) const { return to_565(at(x, y)) != key_565; }
    int count(Rgb colour) const { return static_cast<int>(std::count(pixels.begin(), pixels.end(), colour)); }
    // Drawn columns of row y between x0 and x1.
    std::vector<int> drawn_in_row(int y, int x0 = 0, int x1 = -1) const {
        std::vector<int> columns;
        for (int x = x0; x <= (x1 < 0 ? width - 1 : x1); ++x)
            if (drawn(x, y)) columns.push_back(x);
        return columns;
    }
};

std::vector<int> range(int first, int last) {
    std::vector<int> values;
    for (int v = first; v <= last; ++v) values.push_back(v);
    return values;
}

std::vector<int> join(std::vector<int> a, const std::vector<int> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Picture decode(const char *const *xpm) {
    Picture picture;
    SDL_Surface *surface = IMG_ReadXPMFromArray(const_cast<char **>(xpm));
    if (surface == nullptr) return picture;
    picture.width = surface->w;
    picture.height = surface->h;
    SDL_LockSurface(surface);
    const int bytes = surface->format->BytesPerPixel;
    for (int y = 0; y < surface->h; ++y)
        for (int x = 0; x < surface->w; ++x) {
            const Uint8 *at = static_cast<const Uint8 *>(surface->pixels) + y * surface->pitch + x * bytes;
            Uint32 value = 0;
            switch (bytes) {
                case 1:
                    value = *at;
                    break;
                case 2:
                    value = *reinterpret_cast<const Uint16 *>(at);
                    break;
                case 4:
                    value = *reinterpret_cast<const Uint32 *>(at);
                    break;
                default:
                    value = at[0] | at[1] << 8 | at[2] << 16;
                    break;
            }
            Uint8 red, green, blue;
            SDL_GetRGB(value, surface->format, &red, &green, &blue);
            picture.pixels.push_back(static_cast<Rgb>(red) << 16 | green << 8 | blue);
        }
    SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
    return picture;
}

class ImagesTest : public ::testing::Test {
   protected:
    static void SetUpTestSuite() { ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
    static void TearDownTestSuite() { SDL_Quit(); }

    static const Picture &image(int index) {
        static std::map<int, Picture> decoded;
        auto found = decoded.find(index);
        if (found == decoded.end()) found = decoded.emplace(index, decode(image_xpm[index])).first;
        return found->second;
    }
    static const Picture &scene() {
        static const Picture decoded = decode(background_xpm);
        return decoded;
    }
};

// ---- the catalogue: size and palette of every picture ----

// The palette of every picture; the sizes are those of picture_catalogue.
struct CatalogueRow {
    ImageSetIndex picture;
    std::vector<std::string> palette;
};

const std::vector<std::string> none_magenta_black = {"None", "#FF00FF", "#000000"};
const std::vector<std::string> none_black_magenta = {"None", "#000000", "#FF00FF"};
const std::vector<std::string> near_cash_palette = {"None", "#000000", "#FF00FF", "#070707"};

const CatalogueRow catalogue[] = {
    {car_row0_picture, none_magenta_black},                        // car, row 0
    {car_row1_picture, none_magenta_black},                        // car, row 1
    {car_row2_picture, none_magenta_black},                        // car, row 2
    {car_row3_picture, none_magenta_black},                        // car, row 3
    {car_row4_picture, none_magenta_black},                        // car, row 4
    {car_row5_picture, none_magenta_black},                        // car, row 5 and spare cars
    {car_row6_picture, none_magenta_black},                        // car, row 6
    {car_player_picture, none_magenta_black},                      // the player's car
    {digit_bar_level_picture, {"#FF00FF", "#000000"}},             // horizontal digit bar
    {digit_bar_upright_picture, {"#FF00FF", "#000000"}},           // vertical digit bar
    {bonus_sign_picture, none_black_magenta},                      // $50 sign
    {banner_push_start_picture, {"None", "#FF00FF", "#150512"}},   // PUSH START
    {banner_game_over_picture, {"None", "#FF00FF", "#170614"}},    // GAME OVER
    {banner_crash_picture, {"None", "#FF00FF", "#170515"}},        // CRASH!
    {banner_out_of_fuel_picture, {"None", "#FF00FF", "#130511"}},  // OUT OF FUEL
    {credit_banner_picture, {"#1D091B", "#F803FD"}},               // credit banner
    {left_edge0_picture, none_magenta_black},                      // left stripes, far to near
    {left_edge1_picture, none_magenta_black},
    {left_edge2_picture, none_magenta_black},
    {left_edge3_picture, none_magenta_black},
    {left_edge4_picture, none_magenta_black},
    {left_edge5_picture, none_magenta_black},
    {left_edge6_picture, none_magenta_black},
    {right_edge0_picture, none_black_magenta},  // right stripes, far to near
    {right_edge1_picture, none_black_magenta},
    {right_edge2_picture, none_black_magenta},
    {right_edge3_picture, none_black_magenta},
    // The one right stripe whose palette lists magenta first.
    {right_edge4_picture, none_magenta_black},
    {right_edge5_picture, none_black_magenta},
    {right_edge6_picture, none_black_magenta},
    {pump0_picture, none_black_magenta},  // pumps, far to near
    {pump1_picture, none_black_magenta},
    {pump2_picture, none_black_magenta},
    {pump3_picture, none_black_magenta},
    {pump4_picture, none_black_magenta},
    {pump5_picture, none_black_magenta},
    {pump6_picture, none_black_magenta},
    {fuel_bar_picture, {"None", "#000000"}},  // fuel-gauge bar
    {cash0_picture, none_black_magenta},      // cash signs, far to near
    {cash1_picture, none_black_magenta},
    {cash2_picture, none_black_magenta},
    {cash3_picture, none_black_magenta},
    {cash4_picture, none_black_magenta},
    {cash5_picture, near_cash_palette},
    {cash6_picture, near_cash_palette},
    {banner_cash_picture, none_black_magenta},       // CASH
    {banner_refueling_picture, none_black_magenta},  // REFUELING
};

TEST_F(ImagesTest, EveryPictureHasItsSizeAndPaletteInOrder) {
    ASSERT_TRUE(one_row_per_picture_in_order(catalogue))
        << "the catalogue has a row for every picture, in ImageSet order";
    for (const CatalogueRow &row : catalogue) {
        SCOPED_TRACE("picture " + std::to_string(row.picture));
        const PictureFacts &facts = picture_catalogue[row.picture];
        const XpmText text = parse_xpm(image_xpm[row.picture]);
        EXPECT_EQ(text.width, facts.width);
        EXPECT_EQ(text.height, facts.height);
        EXPECT_EQ(text.chars_per_pixel, 1);
        EXPECT_EQ(text.colour_names, row.palette);
        for (size_t i = 0; i < text.colour_lines.size(); ++i)
            EXPECT_EQ(text.colour_lines[i], text.codes[i] + "\tc " + row.palette[i]);
        const Picture &picture = image(row.picture);
        EXPECT_EQ(picture.width, facts.width);
        EXPECT_EQ(picture.height, facts.height);
    }
}

// Every pixel row has the declared length, every pixel a declared colour and
// never "None"; and SDL_image reads exactly the colours the text names.
TEST_F(ImagesTest, PixelsUseDeclaredColoursOnlyAndDecodeAsWritten) {
    for (int index = -1; index < picture_count; ++index) {
        SCOPED_TRACE(index < 0 ? std::string("background") : "picture " + std::to_string(index));
        const char *const *xpm = index < 0 ? background_xpm : image_xpm[index];
        const XpmText text = parse_xpm(xpm);
        const Picture &picture = index < 0 ? scene() : image(index);
        ASSERT_EQ(picture.width, text.width);
        ASSERT_EQ(picture.height, text.height);
        std::map<std::string, std::string> colour_of_code;
        for (size_t i = 0; i < text.codes.size(); ++i) colour_of_code[text.codes[i]] = text.colour_names[i];
        ASSERT_EQ(colour_of_code.size(), text.codes.size()) << "two colours share a code";
        for (int y = 0; y < text.height; ++y) {
            ASSERT_EQ(static_cast<int>(text.rows[y].size()), text.width * text.chars_per_pixel)
                << "row " << y;
            for (int x = 0; x < text.width; ++x) {
                const auto found =
                    colour_of_code.find(text.rows[y].substr(x * text.chars_per_pixel, text.chars_per_pixel));
                ASSERT_NE(found, colour_of_code.end()) << "undeclared code at " << x << "," << y;
                ASSERT_NE(found->second, "None") << "\"None\" used at " << x << "," << y;
                ASSERT_EQ(picture.at(x, y), parse_colour(found->second)) << "at " << x << "," << y;
            }
        }
    }
}

// ---- transparency and the dark colours ----

TEST_F(ImagesTest, OnlyTheFuelBarHasNoTransparentPixel) {
    for (int index = 0; index < picture_count; ++index) {
        SCOPED_TRACE("picture " + std::to_string(index));
        const Picture &picture = image(index);
        int transparent = 0;
        for (Rgb colour : picture.pixels) {
            if (to_565(colour) == key_565) {
                ++transparent;
                // Magenta is the transparent colour; the credit banner's light
                // ground is the one other colour that reduces to the key.
                EXPECT_TRUE(colour == magenta || (index == credit_banner_picture && colour == credit_ground));
            }
        }
        if (index == fuel_bar_picture)
            EXPECT_EQ(transparent, 0);
        else
            EXPECT_GT(transparent, 0);
    }
    EXPECT_EQ(image(fuel_bar_picture).count(black),
              picture_catalogue[fuel_bar_picture].width * picture_catalogue[fuel_bar_picture].height);
}

TEST_F(ImagesTest, EverythingDrawnIsBlackOrNearBlack) {
    const std::set<Rgb> dark_colours = {black,    near_black, 0x150512,   0x170614,
                                        0x170515, 0x130511,   credit_dark};
    for (int index = 0; index < picture_count; ++index)
        for (Rgb colour : image(index).pixels)
            if (to_565(colour) != key_565) {
                EXPECT_TRUE(dark_colours.count(colour)) << "picture " << index;
            }
}

// SDL's own conversion to the 16-bit screen format: the credit ground keys
// out like magenta, the four banner lettering colours become one colour a
// hair above black, and the cash signs' near-black is a step from black.
TEST_F(ImagesTest, TheScreenFormatMergesTheNearColours) {
    SDL_Surface *screen_like = SDL_CreateRGBSurface(0, 1, 1, 16, 0xF800, 0x07E0, 0x001F, 0);
    ASSERT_NE(screen_like, nullptr);
    auto on_screen = [&](int index, int x, int y) {
        SDL_Surface *read = IMG_ReadXPMFromArray(const_cast<char **>(image_xpm[index]));
        SDL_Surface *converted = SDL_ConvertSurface(read, screen_like->format, 0);
        const Uint16 value = static_cast<const Uint16 *>(converted->pixels)[y * converted->pitch / 2 + x];
        SDL_FreeSurface(converted);
        SDL_FreeSurface(read);
        return value;
    };
    auto first_pixel_of = [&](int index, Rgb colour, int &x, int &y) {
        const Picture &picture = image(index);
        for (y = 0; y < picture.height; ++y)
            for (x = 0; x < picture.width; ++x)
                if (picture.at(x, y) == colour) return;
        FAIL() << "no pixel of " << std::hex << colour << " in picture " << std::dec << index;
    };
    int x = 0, y = 0;
    first_pixel_of(credit_banner_picture, credit_ground, x, y);
    EXPECT_EQ(on_screen(credit_banner_picture, x, y), key_565);
    first_pixel_of(car_row0_picture, magenta, x, y);
    EXPECT_EQ(on_screen(car_row0_picture, x, y), key_565);
    std::set<Uint16> lettering;
    const struct {
        ImageSetIndex picture;
        Rgb colour;
    } letterings[] = {{banner_push_start_picture, 0x150512},
                      {banner_game_over_picture, 0x170614},
                      {banner_crash_picture, 0x170515},
                      {banner_out_of_fuel_picture, 0x130511}};
    for (const auto &banner : letterings) {
        first_pixel_of(banner.picture, banner.colour, x, y);
        lettering.insert(on_screen(banner.picture, x, y));
    }
    EXPECT_EQ(lettering.size(), 1u);
    EXPECT_NE(*lettering.begin(), 0);
    // #070707 keeps only the least step of green: 0x0020.
    for (int index : {cash5_picture, cash6_picture}) {
        first_pixel_of(index, near_black, x, y);
        EXPECT_EQ(on_screen(index, x, y), 0x0020);
    }
    SDL_FreeSurface(screen_like);
}

// ---- digit bars, $50 sign, banners ----

TEST_F(ImagesTest, DigitBarsHaveTheirCornersCut) {
    const char *const level[] = {".######.", "########", ".######."};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 8; ++x) {
            EXPECT_EQ(image(digit_bar_level_picture).drawn(x, y), level[y][x] == '#') << x << "," << y;
            EXPECT_EQ(image(digit_bar_upright_picture).drawn(y, x), level[y][x] == '#') << y << "," << x;
        }
}

TEST_F(ImagesTest, BonusSignHasItsFrameDollarAndFifty) {
    const Picture &sign = image(bonus_sign_picture);
    for (int x = 0; x < sign.width; ++x) EXPECT_TRUE(sign.drawn(x, 0) && sign.drawn(x, sign.height - 1)) << x;
    for (int y = 0; y < sign.height; ++y) EXPECT_TRUE(sign.drawn(0, y) && sign.drawn(sign.width - 1, y)) << y;

    struct Part {
        const char *what;
        int search_left, search_right;  // columns searched, inside the frame
        int left, right, top, bottom;   // where its drawn pixels must lie, exactly
    };
    const Part parts[] = {
        {"the dollar's S (its stroke aside)", 1, 16, 3, 15, 5, 20},
        {"the 5", 17, 26, 18, 25, 4, 21},
        {"the 0", 27, 39, 28, 37, 4, 21},
    };
    for (const Part &part : parts) {
        SCOPED_TRACE(part.what);
        int left = sign.width, right = -1, top = sign.height, bottom = -1;
        for (int y = 1; y < sign.height - 1; ++y)
            for (int x = part.search_left; x <= part.search_right; ++x)
                if (sign.drawn(x, y) && !(x == 9 && (y < 5 || y > 20))) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        EXPECT_EQ(left, part.left);
        EXPECT_EQ(right, part.right);
        EXPECT_EQ(top, part.top);
        EXPECT_EQ(bottom, part.bottom);
    }
    // The dollar's stroke: one pixel wide at column 9, rows 2 to 23.
    for (int y = 1; y < sign.height - 1; ++y) {
        EXPECT_EQ(sign.drawn(9, y), y >= 2 && y <= 23) << "row " << y;
        if (y < 5 || y > 20) {
            EXPECT_FALSE(sign.drawn(8, y));
            EXPECT_FALSE(sign.drawn(10, y));
        }
    }
    // Strokes 2 pixels wide: the 0's sides halfway down, the 5's top bar.
    EXPECT_EQ(sign.drawn_in_row(12, 27, 39), (std::vector<int>{28, 29, 36, 37}));
    for (int y : {4, 5}) EXPECT_EQ(sign.drawn_in_row(y, 17, 26), range(18, 25));
    EXPECT_EQ(sign.drawn_in_row(6, 17, 26), (std::vector<int>{18, 19}));
}

struct BannerCase {
    ImageSetIndex picture;
    const char *words;
    int first_column, last_column;
    Rgb lettering;
};

const BannerCase banner_cases[] = {
    {banner_push_start_picture, "PUSH START", 23, 106, 0x150512},
    {banner_game_over_picture, "GAME OVER", 25, 103, 0x170614},
    {banner_crash_picture, "CRASH!", 40, 88, 0x170515},
    {banner_out_of_fuel_picture, "OUT OF FUEL", 21, 108, 0x130511},
    {banner_cash_picture, "CASH", 45, 79, black},
    {banner_refueling_picture, "REFUELING", 27, 99, black},
};

TEST_F(ImagesTest, BannerLetteringStandsOnRows3To11AcrossItsColumns) {
    constexpr int lettering_top = 3, lettering_bottom = 11;
    for (const BannerCase &banner : banner_cases) {
        SCOPED_TRACE(banner.words);
        const Picture &picture = image(banner.picture);
        int left = picture.width, right = -1;
        std::set<int> rows;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
                if (picture.drawn(x, y)) {
                    EXPECT_EQ(picture.at(x, y), banner.lettering);
                    rows.insert(y);
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        EXPECT_EQ(*rows.begin(), lettering_top);
        EXPECT_EQ(*rows.rbegin(), lettering_bottom);
        EXPECT_EQ(left, banner.first_column);
        EXPECT_EQ(right, banner.last_column);
        // Centred to within two pixels of the strip's middle, 63.5.
        EXPECT_LE(std::abs(left + right - 127), 4);
    }
}

// Letters 2 pixels wide in their strokes: no drawn pixel of a banner stands
// alone in both its row and its column.
TEST_F(ImagesTest, BannerStrokesAreTwoPixelsWide) {
    for (const BannerCase &banner : banner_cases) {
        const Picture &picture = image(banner.picture);
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) {
                if (!picture.drawn(x, y)) continue;
                const bool row_pair =
                    (x > 0 && picture.drawn(x - 1, y)) || (x + 1 < picture.width && picture.drawn(x + 1, y));
                const bool column_pair =
                    (y > 0 && picture.drawn(x, y - 1)) || (y + 1 < picture.height && picture.drawn(x, y + 1));
                EXPECT_TRUE(row_pair || column_pair) << banner.words << " at " << x << "," << y;
            }
    }
}

TEST_F(ImagesTest, CreditBannerIsDarkLetteringOnTheKeyedGround) {
    const Picture &credit = image(credit_banner_picture);
    EXPECT_EQ(credit.width * credit.height, 1200);
    EXPECT_EQ(credit.count(credit_dark), 245);
    EXPECT_EQ(credit.count(credit_ground), 955);
}

// ---- road-edge stripes ----

// By step; the sizes are those of picture_catalogue.
struct StripeCase {
    int empty_top_rows;
    int thinnest, thickest;  // the band's width on its top and bottom rows
};

const StripeCase stripe_cases[picture_steps] = {
    {0, 1, 1},   // 0 just the two diagonal pixels
    {0, 1, 2},   // 1 1 on the top row only
    {0, 2, 3},   // 2
    {0, 3, 4},   // 3
    {1, 4, 6},   // 4
    {0, 6, 9},   // 5
    {0, 9, 12},  // 6
};

TEST_F(ImagesTest, LeftStripesRunUpTheDiagonalAndThickenDownward) {
    for (int step = 0; step < picture_steps; ++step) {
        const StripeCase &stripe = stripe_cases[step];
        SCOPED_TRACE("left stripe " + std::to_string(step));
        const Picture &picture = image(left_edge0_picture + step);
        ASSERT_EQ(picture.width, picture_catalogue[left_edge0_picture + step].width);
        int previous_left = picture.width, previous_thickness = 0;
        for (int y = 0; y < picture.height; ++y) {
            const std::vector<int> drawn = picture.drawn_in_row(y);
            if (y < stripe.empty_top_rows) {
                EXPECT_TRUE(drawn.empty()) << "row " << y;
                continue;
            }
            ASSERT_FALSE(drawn.empty()) << "row " << y;
            const int left = drawn.front(), thickness = static_cast<int>(drawn.size());
            EXPECT_EQ(drawn.back() - left + 1, thickness) << "a gap in row " << y;
            EXPECT_LE(left, previous_left) << "row " << y;  // moves left going down
            EXPECT_LE(left + thickness, previous_left + previous_thickness + 1) << "row " << y;
            EXPECT_GE(thickness, previous_thickness) << "row " << y;
            if (y == stripe.empty_top_rows) {
                EXPECT_EQ(drawn.back(), picture.width - 1);
                EXPECT_EQ(thickness, stripe.thinnest);
            }
            if (y == picture.height - 1) {
                EXPECT_EQ(left, 0);
                EXPECT_EQ(thickness, stripe.thickest);
            }
            EXPECT_LE(thickness, stripe.thickest);
            previous_left = left;
            previous_thickness = thickness;
        }
    }
    // 8x8: the 1-pixel band is the top row alone.
    EXPECT_EQ(image(left_edge0_picture + 1).drawn_in_row(1).size(), 2u);
    EXPECT_EQ(image(left_edge0_picture).drawn_in_row(0), std::vector<int>{1});
    EXPECT_EQ(image(left_edge0_picture).drawn_in_row(1), std::vector<int>{0});
}

TEST_F(ImagesTest, RightStripesMirrorTheLeftOnes) {
    for (int step = 0; step < picture_steps; ++step) {
        const Picture &left = image(left_edge0_picture + step);
        const Picture &right = image(right_edge0_picture + step);
        ASSERT_EQ(right.width, left.width);
        ASSERT_EQ(right.height, left.height);
        for (int y = 0; y < left.height; ++y)
            for (int x = 0; x < left.width; ++x)
                EXPECT_EQ(right.at(x, y), left.at(left.width - 1 - x, y))
                    << "step " << step << " at " << x << "," << y;
    }
}

// ---- pumps ----

TEST_F(ImagesTest, NearestPumpHasItsBodyWindowFootAndHose) {
    const Picture &pump = image(pump6_picture);
    // Nothing right of column 42: the picture's last five columns fall off
    // the screen and must lose nothing.
    for (int y = 0; y < pump.height; ++y) EXPECT_TRUE(pump.drawn_in_row(y, 43).empty()) << "row " << y;
    int rightmost = 0;
    for (int y = 0; y < pump.height; ++y)
        for (int x : pump.drawn_in_row(y)) rightmost = std::max(rightmost, x);
    EXPECT_EQ(rightmost, 42);

    // The rounded top, and nothing beside it on those rows.
    EXPECT_EQ(pump.drawn_in_row(0), range(11, 25));
    EXPECT_EQ(pump.drawn_in_row(1), range(10, 26));
    EXPECT_EQ(pump.drawn_in_row(2), range(9, 27));
    // The window: a frame 3 pixels thick at the sides, transparent inside
    // apart from its rounded corners and the price display's three dashes.
    const std::vector<int> dashes = join(join(range(13, 15), range(17, 19)), range(21, 23));
    for (int y = 3; y <= 14; ++y) {
        SCOPED_TRACE("window row " + std::to_string(y));
        std::vector<int> expected = {8, 9, 10};
        if (y == 3 || y == 14) expected.push_back(11);
        if (y == 7 || y == 8) expected = join(expected, dashes);
        if (y == 3 || y == 14) expected.push_back(25);
        expected = join(expected, {26, 27, 28});
        EXPECT_EQ(pump.drawn_in_row(y, 0, 28), expected);
    }
    for (int y = 15; y <= 45; ++y) EXPECT_EQ(pump.drawn_in_row(y, 0, 28), range(8, 28)) << "row " << y;
    for (int y = 46; y <= 47; ++y) EXPECT_EQ(pump.drawn_in_row(y), range(5, 30)) << "row " << y;

    // The hose leaves the body on rows 19 to 21 and on no other row.
    for (int y = 3; y <= 45; ++y) EXPECT_EQ(pump.drawn(29, y), y >= 19 && y <= 20) << "row " << y;
    EXPECT_TRUE(pump.drawn(30, 21));
    // It hangs down beside the body as a 2-pixel line within x 30 to 34, and
    // the rising line stands 2 pixels wide within x 40 to 42.
    for (int y = 22; y <= 40; ++y) {
        SCOPED_TRACE("row " + std::to_string(y));
        const std::vector<int> hanging = pump.drawn_in_row(y, 29, 36);
        ASSERT_EQ(hanging.size(), 2u);
        EXPECT_EQ(hanging[1], hanging[0] + 1);
        EXPECT_GE(hanging[0], 30);
        EXPECT_LE(hanging[1], 34);
        const std::vector<int> rising = pump.drawn_in_row(y, 37);
        ASSERT_EQ(rising.size(), 2u);
        EXPECT_GE(rising[0], 40);
    }
    // The U on rows 41 to 44: one row runs unbroken from the hanging side
    // to the rising side.
    bool closed = false;
    for (int y = 41; y <= 44; ++y) {
        const std::vector<int> row = pump.drawn_in_row(y, 29);
        closed = closed || (!row.empty() && row.front() <= 35 && row.back() >= 39 &&
                            row.back() - row.front() + 1 == static_cast<int>(row.size()));
    }
    EXPECT_TRUE(closed);
    // Up to row 3, with the nozzle grip's loop about 6 pixels wide on rows 11 to 18.
    int grip_width = 0;
    for (int y = 3; y <= 42; ++y) {
        const std::vector<int> right_part = pump.drawn_in_row(y, 36);
        ASSERT_FALSE(right_part.empty()) << "row " << y;
        const int width = right_part.back() - right_part.front() + 1;
        if (y >= 11 && y <= 18) {
            EXPECT_GE(width, 4) << "grip row " << y;
            grip_width = std::max(grip_width, width);
        } else {
            EXPECT_LE(width, 3) << "line row " << y;
        }
    }
    EXPECT_NEAR(grip_width, 6, 1);
    EXPECT_TRUE(pump.drawn_in_row(2, 29).empty());
}

TEST_F(ImagesTest, FarthestPumpIsABlockWithItsTopRightCut) {
    const char *const expected[] = {".#..", ".##.", ".##.", ".##."};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(image(pump0_picture).drawn(x, y), expected[y][x] == '#') << x << "," << y;
}

// Every pump from 12x12 up keeps the design: a window row transparent inside
// the body, a solid body below it, and a hose right of the body.
TEST_F(ImagesTest, SmallerPumpsKeepTheDesign) {
    for (int index = pump0_picture + 1; index < pump6_picture; ++index) {
        SCOPED_TRACE("pump " + std::to_string(index));
        const Picture &pump = image(index);
        const std::vector<int> bottom = pump.drawn_in_row(pump.height - 1);
        ASSERT_FALSE(bottom.empty());
        const std::vector<int> window_row = pump.drawn_in_row(2);
        ASSERT_GE(window_row.size(), 2u);
        // Under the window the body is solid; a hose stands clear right of it.
        const int body_row = pump.height * 2 / 3;
        const std::vector<int> body_and_hose = pump.drawn_in_row(body_row);
        int runs = 1;
        for (size_t i = 1; i < body_and_hose.size(); ++i)
            runs += body_and_hose[i] != body_and_hose[i - 1] + 1;
        EXPECT_GE(runs, 2) << "row " << body_row;
        EXPECT_GE(body_and_hose.back(), pump.width / 2);
    }
}

// ---- cash signs ----

TEST_F(ImagesTest, CashSignsAreBlackBlocksWithTheDollarCutOut) {
    for (int index = cash0_picture; index <= cash6_picture; ++index) {
        SCOPED_TRACE("cash sign " + std::to_string(index));
        const Picture &sign = image(index);
        // The outer ring is all drawn; inside, some pixels are cut out.
        for (int x = 0; x < sign.width; ++x) EXPECT_TRUE(sign.drawn(x, 0) && sign.drawn(x, sign.height - 1));
        for (int y = 0; y < sign.height; ++y) EXPECT_TRUE(sign.drawn(0, y) && sign.drawn(sign.width - 1, y));
        EXPECT_GT(sign.count(magenta), 0);
        // The cut-out stands in the middle of the block.
        int left = sign.width, right = -1, top = sign.height, bottom = -1;
        for (int y = 0; y < sign.height; ++y)
            for (int x = 0; x < sign.width; ++x)
                if (!sign.drawn(x, y)) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        EXPECT_LE(std::abs(left + right - (sign.width - 1)), 1);
        EXPECT_LE(std::abs(top + bottom - (sign.height - 1)), 1);
    }
    auto holes = [](const Picture &sign) {
        std::vector<std::pair<int, int>> cut;
        for (int y = 0; y < sign.height; ++y)
            for (int x = 0; x < sign.width; ++x)
                if (!sign.drawn(x, y)) cut.emplace_back(x, y);
        return cut;
    };
    EXPECT_EQ(holes(image(cash0_picture)), (std::vector<std::pair<int, int>>{{1, 1}, {2, 1}}));
    EXPECT_EQ(holes(image(cash0_picture + 1)),
              (std::vector<std::pair<int, int>>{{2, 1}, {3, 1}, {2, 2}, {3, 2}, {2, 3}, {3, 3}}));
}

TEST_F(ImagesTest, NearestCashSignHasItsDollarWhereStated) {
    const Picture &sign = image(cash6_picture);
    // The stroke: columns 18 and 19 cut from row 4 to row 29.
    for (int y = 0; y < sign.height; ++y)
        for (int x : {18, 19}) EXPECT_EQ(sign.drawn(x, y), y < 4 || y > 29) << x << "," << y;
    // The S, strokes aside, within x 12 to 25 and rows 8 to 25, touching all four sides.
    int left = sign.width, right = -1, top = sign.height, bottom = -1;
    for (int y = 0; y < sign.height; ++y)
        for (int x = 0; x < sign.width; ++x)
            if (!sign.drawn(x, y) && x != 18 && x != 19) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    EXPECT_EQ(left, 12);
    EXPECT_EQ(right, 25);
    EXPECT_EQ(top, 8);
    EXPECT_EQ(bottom, 25);
    // Strokes 2 pixels wide: the top bar's two rows and the upper left stem.
    for (int y : {8, 9}) EXPECT_FALSE(sign.drawn(20, y)) << y;
    EXPECT_TRUE(sign.drawn(20, 10));
    for (int y = 12; y <= 15; ++y) {
        std::vector<int> cut;
        for (int x = 0; x < sign.width; ++x)
            if (!sign.drawn(x, y)) cut.push_back(x);
        EXPECT_EQ(cut, (std::vector<int>{12, 13, 18, 19})) << "row " << y;
    }
}

TEST_F(ImagesTest, NearBlackPixelsSitInTheUpperBowlOfTheTwoNearestSigns) {
    for (int index = cash0_picture; index < cash5_picture; ++index)
        EXPECT_EQ(image(index).count(near_black), 0);
    const Picture &nearest = image(cash6_picture);
    EXPECT_EQ(nearest.count(near_black), 4);
    for (int y : {10, 11})
        for (int x : {16, 17}) EXPECT_EQ(nearest.at(x, y), near_black) << x << "," << y;
    const Picture &second = image(cash5_picture);
    EXPECT_EQ(second.count(near_black), 2);
    // In both: each stands just under the S's top bar and left of the stroke,
    // with the S's left stem cut out further along the same row.
    for (const Picture *sign : {&nearest, &second})
        for (int y = 0; y < sign->height; ++y)
            for (int x = 0; x < sign->width; ++x) {
                if (sign->at(x, y) != near_black) continue;
                const bool top_bar_above = !sign->drawn(x, y - 1) || !sign->drawn(x, y - 2);
                bool stem_on_left = false, stroke_on_right = false;
                for (int column = 0; column < x; ++column)
                    stem_on_left = stem_on_left || !sign->drawn(column, y);
                for (int column = x + 1; column <= x + 3; ++column)
                    stroke_on_right = stroke_on_right || !sign->drawn(column, y);
                EXPECT_TRUE(top_bar_above && stem_on_left && stroke_on_right) << x << "," << y;
            }
}

// ---- cars ----

TEST_F(ImagesTest, PlayersCarHasItsRoofWindowBodyLightsAndWheels) {
    const Picture &car = image(car_player_picture);
    for (int y = 0; y <= 3; ++y) EXPECT_EQ(car.drawn_in_row(y), range(8 - y, 41 + y)) << "roof row " << y;
    // The rear window: transparent between the pillars, 24 pixels wide under
    // the roof and 34 at its foot, the pillars sloping out to stand 2 in.
    EXPECT_EQ(car.drawn_in_row(4, 13, 36), std::vector<int>{});
    EXPECT_TRUE(car.drawn(12, 4) && car.drawn(37, 4));
    EXPECT_EQ(car.drawn_in_row(11), join(range(2, 7), range(42, 47)));
    int previous_opening = 24, previous_outer = 5;
    for (int y = 4; y <= 11; ++y) {
        const std::vector<int> drawn = car.drawn_in_row(y);
        const int outer = drawn.front();
        int opening = 0;
        for (int x = 0; x < car.width; ++x) opening += !car.drawn(x, y) && x > outer && x < drawn.back();
        EXPECT_GE(opening, previous_opening) << "window row " << y;
        EXPECT_LE(outer, previous_outer) << "window row " << y;
        previous_opening = opening;
        previous_outer = outer;
    }
    // The body: in by 2 and 1 on its first rows, then full width, with the
    // two 4x3 tail-light openings.
    EXPECT_EQ(car.drawn_in_row(12), range(2, 47));
    EXPECT_EQ(car.drawn_in_row(13), range(1, 48));
    for (int y = 14; y <= 23; ++y) {
        std::vector<int> expected = range(0, 49);
        if (y >= 17 && y <= 19) expected = join(join(range(0, 7), range(12, 37)), range(42, 49));
        EXPECT_EQ(car.drawn_in_row(y), expected) << "body row " << y;
    }
    for (int y = 24; y <= 29; ++y)
        EXPECT_EQ(car.drawn_in_row(y), join(range(6, 13), range(36, 43))) << "wheel row " << y;
}

TEST_F(ImagesTest, FarthestCarIsTheDesignInFourRows) {
    const Picture &car = image(car_row0_picture);
    EXPECT_TRUE(car.drawn_in_row(0).empty());
    EXPECT_TRUE(car.drawn_in_row(5).empty());
    const std::vector<int> roof = car.drawn_in_row(1);
    ASSERT_EQ(roof.size(), 4u);
    EXPECT_EQ(roof.back() - roof.front(), 3);
    const std::vector<int> window = car.drawn_in_row(2);
    ASSERT_EQ(window.size(), 2u);  // two single pixels framing the window
    EXPECT_GT(window[1] - window[0], 1);
    EXPECT_EQ(car.drawn_in_row(3), range(0, 7));
    const std::vector<int> wheels = car.drawn_in_row(4);
    ASSERT_EQ(wheels.size(), 2u);
    EXPECT_GT(wheels[1] - wheels[0], 1);
}

// Every car: symmetric, as wide as its picture at the body, a roof on top,
// a window opening between pillars, and two wheels apart at the bottom.
TEST_F(ImagesTest, EveryCarIsASymmetricSilhouetteFromBehind) {
    for (int index = car_row0_picture; index <= car_player_picture; ++index) {
        SCOPED_TRACE("car " + std::to_string(index));
        const Picture &car = image(index);
        for (int y = 0; y < car.height; ++y)
            for (int x = 0; x < car.width; ++x)
                EXPECT_EQ(car.at(x, y), car.at(car.width - 1 - x, y)) << x << "," << y;
        auto runs_in_row = [&](int y) {
            int runs = 0;
            for (int x = 0; x < car.width; ++x) runs += car.drawn(x, y) && (x == 0 || !car.drawn(x - 1, y));
            return runs;
        };
        int first_row = 0, last_row = car.height - 1;
        while (car.drawn_in_row(first_row).empty()) ++first_row;
        while (car.drawn_in_row(last_row).empty()) --last_row;
        EXPECT_EQ(runs_in_row(first_row), 1) << "roof";
        EXPECT_LT(static_cast<int>(car.drawn_in_row(first_row).size()), car.width) << "roof";
        EXPECT_EQ(runs_in_row(last_row), 2) << "wheels";
        bool full_width = false, window = false;
        for (int y = first_row; y <= last_row; ++y) {
            full_width = full_width || static_cast<int>(car.drawn_in_row(y).size()) == car.width;
            window = window || (!full_width && runs_in_row(y) == 2);
        }
        EXPECT_TRUE(full_width);
        EXPECT_TRUE(window) << "no window above the body";
    }
}

// ---- the background ----

struct SceneColours {
    static constexpr Rgb top_line = 0x84C8C3;
    static constexpr Rgb sky = 0x74D9D3;
    static constexpr Rgb grass = 0x74D993;
    static constexpr Rgb road = 0xA6A6A6;
};

int channel(Rgb colour, int shift) { return static_cast<int>((colour >> shift) & 0xFF); }

bool between(Rgb colour, Rgb a, Rgb b) {
    for (int shift : {0, 8, 16}) {
        const int value = channel(colour, shift);
        if (value < std::min(channel(a, shift), channel(b, shift)) ||
            value > std::max(channel(a, shift), channel(b, shift)))
            return false;
    }
    return true;
}

// Nearer the road's grey than the grass's green, by the red channel (which
// differs most between the two).
bool roadish(Rgb colour) {
    return std::abs(channel(colour, 16) - channel(SceneColours::road, 16)) <
           std::abs(channel(colour, 16) - channel(SceneColours::grass, 16));
}

TEST_F(ImagesTest, BackgroundIsAWholeOpaqueScene) {
    const XpmText text = parse_xpm(background_xpm);
    EXPECT_EQ(text.width, 320);
    EXPECT_EQ(text.height, 240);
    EXPECT_EQ(text.chars_per_pixel, 2);
    EXPECT_LE(text.colour_count, 159);
    EXPECT_NE(std::find(text.colour_names.begin(), text.colour_names.end(), "None"), text.colour_names.end());
    const Picture &picture = scene();
    EXPECT_EQ(picture.count(magenta), 0);
    EXPECT_EQ(picture.count(white), 0);
}

TEST_F(ImagesTest, BackgroundSkyAndHorizonAreFlatBands) {
    const Picture &picture = scene();
    for (int x = 0; x < picture.width; ++x) {
        ASSERT_EQ(picture.at(x, 0), SceneColours::top_line) << x;
        for (int y = 1; y <= 80; ++y) ASSERT_EQ(picture.at(x, y), SceneColours::sky) << x << "," << y;
    }
    // Away from the road's top, the horizon's blue falls row by row from the
    // sky's to the grass's, red and green staying the sky's.
    const int about_blue[] = {0xD0, 0xC6, 0xB6, 0xA3, 0x97};
    int previous_blue = channel(SceneColours::sky, 0);
    for (int y = 81; y <= 85; ++y) {
        const Rgb colour = picture.at(20, y);
        EXPECT_EQ(colour >> 8, SceneColours::sky >> 8) << "row " << y;
        EXPECT_NEAR(channel(colour, 0), about_blue[y - 81], 4) << "row " << y;
        EXPECT_LT(channel(colour, 0), previous_blue);
        previous_blue = channel(colour, 0);
        for (int x = 0; x < picture.width; ++x)
            if (x < 130 || x > 190) {
                EXPECT_EQ(picture.at(x, y), colour) << x << "," << y;
            }
    }
    EXPECT_GT(previous_blue, channel(SceneColours::grass, 0));
}

TEST_F(ImagesTest, BackgroundRoadIsASymmetricTrapezoid) {
    const Picture &picture = scene();
    for (int y = 0; y < picture.height; ++y)
        for (int x = 1; x < picture.width; ++x)
            ASSERT_EQ(picture.at(x, y), picture.at(320 - x, y))
                << "not symmetric about x 160 at " << x << "," << y;
    auto road_span = [&](int y, int &left, int &right) {
        left = 160, right = 160;
        while (left > 0 && roadish(picture.at(left - 1, y))) --left;
        while (right < picture.width - 1 && roadish(picture.at(right + 1, y))) ++right;
    };
    int left = 0, right = 0;
    road_span(86, left, right);
    EXPECT_NEAR(left, 138, 2);
    EXPECT_NEAR(right, 182, 2);
    EXPECT_EQ(picture.at(160, 86), SceneColours::road);
    // Straight sides running out about 1.17 pixels per row.
    int left_100 = 0, left_190 = 0;
    road_span(100, left_100, right);
    road_span(190, left_190, right);
    EXPECT_NEAR((left_100 - left_190) / 90.0, 1.17, 0.04);
}

TEST_F(ImagesTest, BackgroundRoadFillsTheBottomRowsAndGrassFlanksIt) {
    const Picture &picture = scene();
    for (int y = 206; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            ASSERT_EQ(picture.at(x, y), SceneColours::road) << x << "," << y;
    for (int y = 86; y < 190; ++y) {
        EXPECT_EQ(picture.at(0, y), SceneColours::grass) << "row " << y;
        EXPECT_EQ(picture.at(160, y), SceneColours::road) << "row " << y;
    }
}

// Borders are softened over about 8 pixels, and every blend lies between
// the two flat colours it joins.
TEST_F(ImagesTest, BackgroundBlendsOnlyBetweenNeighbouringColours) {
    const Picture &picture = scene();
    for (int y = 86; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            ASSERT_TRUE(between(picture.at(x, y), SceneColours::grass, SceneColours::road)) << x << "," << y;
    for (int y = 81; y <= 85; ++y) {
        const Rgb horizon = picture.at(0, y);
        for (int x = 0; x < picture.width; ++x) {
            ASSERT_TRUE(between(picture.at(x, y), horizon, SceneColours::road)) << x << "," << y;
            // The road's top fades in over rows 82 to 86, between about x 134 and 186.
            if (picture.at(x, y) != horizon) {
                EXPECT_GE(y, 82);
                EXPECT_GE(x, 132) << "row " << y;
                EXPECT_LE(x, 188) << "row " << y;
            }
        }
    }
    for (int y : {100, 150, 200}) {
        int soft = 0;
        for (int x = 0; x < 160; ++x) {
            const Rgb colour = picture.at(x, y);
            soft += colour != SceneColours::grass && colour != SceneColours::road;
        }
        EXPECT_GE(soft, 7) << "row " << y;
        EXPECT_LE(soft, 9) << "row " << y;
    }
}

}  // namespace
