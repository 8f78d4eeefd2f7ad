// picture_sheet: draws the game's pictures headless, enlarged, as PNG files
// for the documentation. Not part of the game.
//
//   picture_sheet sheet <file.png>       the 47 segment pictures, 6x, numbered
//   picture_sheet background <file.png> the road background, 2x
//   picture_sheet frame <file.png>      the screen with every segment lit, 2x
//
// Transparent pixels (everything the colour key removes on the 16-bit
// screen) show as a light checker. Pictures are drawn with SDL into a BMP,
// which ImageMagick's convert turns into the PNG.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "assets/image_set_xpm.h"
#include "display/frame.h"
#include "display/layout.h"
#include "display/segment_table.h"

namespace {

constexpr int sheet_scale = 6;
constexpr int still_scale = 2;  // background and frame
constexpr int margin = 24;      // around the sheet and between pictures
constexpr int label_scale = 3;  // the index numbers' pixel size
constexpr int label_height = 5 * label_scale;

constexpr Uint32 paper = 0xFFFFFF;
constexpr Uint32 ink = 0x404040;
constexpr Uint32 checker_light = 0xE4E4E4;
constexpr Uint32 checker_dark = 0xC8C8C8;
constexpr Uint16 key_565 = 0xF81F;  // magenta on the 16-bit screen

// The sheet's arrangement: runs of pictures in ImageSet order, first to
// last, each starting a row of the sheet or going on with the row before.
struct SheetRun {
    ImageSetIndex first, last;
    bool starts_row;
};
const SheetRun sheet_runs[] = {
    {car_row0_picture, car_player_picture, true},                 // cars, far to near, and the player's
    {left_edge0_picture, left_edge6_picture, true},               // left road-edge stripes
    {right_edge0_picture, right_edge6_picture, true},             // right road-edge stripes
    {pump0_picture, fuel_bar_picture, true},                      // pumps and the fuel-gauge bar
    {cash0_picture, cash6_picture, true},                         // cash signs
    {digit_bar_level_picture, bonus_sign_picture, true},          // digit bars, $50 sign,
    {credit_banner_picture, credit_banner_picture, false},        // and the credit banner
    {banner_push_start_picture, banner_game_over_picture, true},  // the banners, two a row
    {banner_crash_picture, banner_out_of_fuel_picture, true},
    {banner_cash_picture, banner_refueling_picture, true},
};

// 3x5 digits for the index labels.
const char *const label_digits[10][5] = {
    {"###", "#.#", "#.#", "#.#", "###"}, {".#.", "##.", ".#.", ".#.", "###"},
    {"###", "..#", "###", "#..", "###"}, {"###", "..#", ".##", "..#", "###"},
    {"#.#", "#.#", "###", "..#", "..#"}, {"###", "#..", "###", "..#", "###"},
    {"###", "#..", "###", "#.#", "###"}, {"###", "..#", ".#.", ".#.", ".#."},
    {"###", "#.#", "###", "#.#", "###"}, {"###", "#.#", "###", "..#", "###"},
};

void fail(const std::string &message) {
    std::fprintf(stderr, "picture_sheet: %s\n", message.c_str());
    std::exit(1);
}

// The sheet's rows of pictures; ends the program unless every picture of the
// ImageSet stands on the sheet exactly once.
std::vector<std::vector<int>> sheet_rows() {
    std::vector<std::vector<int>> rows;
    std::vector<int> times_shown(picture_count, 0);
    for (const SheetRun &run : sheet_runs) {
        if (run.starts_row || rows.empty()) rows.emplace_back();
        for (int picture = run.first; picture <= run.last; ++picture) {
            rows.back().push_back(picture);
            ++times_shown[picture];
        }
    }
    for (int picture = 0; picture < picture_count; ++picture)
        if (times_shown[picture] != 1)
            fail("picture " + std::to_string(picture) + " stands on the sheet " +
                 std::to_string(times_shown[picture]) + " times, not once");
    return rows;
}

SDL_Surface *make_canvas(int width, int height) {
    SDL_Surface *canvas = SDL_CreateRGBSurface(0, width, height, 32, 0xFF0000, 0x00FF00, 0x0000FF, 0);
    if (canvas == nullptr) fail(SDL_GetError());
    SDL_FillRect(canvas, nullptr, paper);
    return canvas;
}

void fill(SDL_Surface *canvas, int x, int y, int width, int height, Uint32 colour) {
    SDL_Rect rect = {static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(width),
                     static_cast<Uint16>(height)};
    SDL_FillRect(canvas, &rect, colour);
}

Uint32 read_rgb(SDL_Surface *surface, int x, int y) {
    const int bytes = surface->format->BytesPerPixel;
    const Uint8 *at = static_cast<const Uint8 *>(surface->pixels) + y * surface->pitch + x * bytes;
    Uint32 value = 0;
    std::memcpy(&value, at, bytes);  // little-endian machines only, which is all this runs on
    Uint8 red, green, blue;
    SDL_GetRGB(value, surface->format, &red, &green, &blue);
    return static_cast<Uint32>(red) << 16 | green << 8 | blue;
}

bool keyed_out(Uint32 rgb) {
    const Uint32 red = rgb >> 16 & 0xFF, green = rgb >> 8 & 0xFF, blue = rgb & 0xFF;
    return ((red >> 3) << 11 | (green >> 2) << 5 | (blue >> 3)) == key_565;
}

// Copies `picture` enlarged to (left, top), transparent pixels as a checker
// when `show_key` is set.
void draw_enlarged(SDL_Surface *canvas, SDL_Surface *picture, int left, int top, int scale, bool show_key) {
    SDL_LockSurface(picture);
    for (int y = 0; y < picture->h; ++y)
        for (int x = 0; x < picture->w; ++x) {
            Uint32 colour = read_rgb(picture, x, y);
            if (show_key && keyed_out(colour)) colour = (x + y) % 2 == 0 ? checker_light : checker_dark;
            fill(canvas, left + x * scale, top + y * scale, scale, scale, colour);
        }
    SDL_UnlockSurface(picture);
}

void draw_label(SDL_Surface *canvas, int number, int left, int top) {
    const std::string digits = std::to_string(number);
    for (char digit : digits) {
        for (int row = 0; row < 5; ++row)
            for (int column = 0; column < 3; ++column)
                if (label_digits[digit - '0'][row][column] == '#')
                    fill(canvas, left + column * label_scale, top + row * label_scale, label_scale,
                         label_scale, ink);
        left += 4 * label_scale;
    }
}

// A picture's column on the sheet: wide enough for the picture and its label.
int cell_width(SDL_Surface *picture, int number) {
    const int label_width = static_cast<int>(std::to_string(number).size()) * 4 * label_scale;
    return picture->w * sheet_scale > label_width ? picture->w * sheet_scale : label_width;
}

SDL_Surface *read_picture(const char *const *xpm) {
    SDL_Surface *picture = IMG_ReadXPMFromArray(const_cast<char **>(xpm));
    if (picture == nullptr) fail(std::string("cannot read a picture: ") + IMG_GetError());
    return picture;
}

void save_png(SDL_Surface *canvas, const std::string &path) {
    const std::string bmp = path + ".bmp";
    if (SDL_SaveBMP(canvas, bmp.c_str()) != 0) fail("cannot write " + bmp);
    // -strip leaves out the time stamps, so an unchanged picture rewrites
    // to the same bytes.
    const std::string command = "convert '" + bmp + "' -strip '" + path + "'";
    const int status = std::system(command.c_str());
    std::remove(bmp.c_str());
    if (status != 0) fail("ImageMagick's convert failed on " + bmp);
}

void write_sheet(const std::string &path) {
    SDL_Surface *pictures[picture_count];
    for (int i = 0; i < picture_count; ++i) pictures[i] = read_picture(image_xpm[i]);
    const std::vector<std::vector<int>> rows = sheet_rows();
    int sheet_width = 0, sheet_height = margin;
    for (const std::vector<int> &row : rows) {
        int width = margin, height = 0;
        for (int index : row) {
            width += cell_width(pictures[index], index) + margin;
            if (pictures[index]->h > height) height = pictures[index]->h;
        }
        if (width > sheet_width) sheet_width = width;
        sheet_height += label_height + 8 + height * sheet_scale + margin;
    }
    SDL_Surface *sheet = make_canvas(sheet_width, sheet_height);
    int top = margin;
    for (const std::vector<int> &row : rows) {
        int left = margin, height = 0;
        for (int index : row) {
            SDL_Surface *picture = pictures[index];
            draw_label(sheet, index, left, top);
            draw_enlarged(sheet, picture, left, top + label_height + 8, sheet_scale, true);
            left += cell_width(picture, index) + margin;
            if (picture->h > height) height = picture->h;
        }
        top += label_height + 8 + height * sheet_scale + margin;
    }
    save_png(sheet, path);
    SDL_FreeSurface(sheet);
    for (SDL_Surface *picture : pictures) SDL_FreeSurface(picture);
}

void write_still(SDL_Surface *picture, const std::string &path) {
    SDL_Surface *still = make_canvas(picture->w * still_scale, picture->h * still_scale);
    draw_enlarged(still, picture, 0, 0, still_scale, false);
    save_png(still, path);
    SDL_FreeSurface(still);
}

void write_background(const std::string &path) {
    SDL_Surface *picture = read_picture(background_xpm);
    write_still(picture, path);
    SDL_FreeSurface(picture);
}

// The game's own loading and composition, with every segment lit.
void write_frame(const std::string &path) {
    if (SDL_SetVideoMode(screen_width, screen_height, screen_depth_bits, 0) == nullptr) fail(SDL_GetError());
    load_scene();
    light_all(SegmentTable, segment_count);
    compose_frame(work_surface, background, SegmentTable);
    write_still(work_surface, path);
    free_scene();
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 3 || (std::strcmp(argv[1], "sheet") != 0 && std::strcmp(argv[1], "background") != 0 &&
                      std::strcmp(argv[1], "frame") != 0)) {
        std::fprintf(stderr, "usage: picture_sheet sheet|background|frame <file.png>\n");
        return 2;
    }
    // Headless: nothing is shown, the pictures are only drawn off screen.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) fail(SDL_GetError());
    const std::string what = argv[1], path = argv[2];
    if (what == "sheet") write_sheet(path);
    if (what == "background") write_background(path);
    if (what == "frame") write_frame(path);
    SDL_Quit();
    return 0;
}
