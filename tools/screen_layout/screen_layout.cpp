// screen_layout: loads the scene exactly as the game does, on SDL's dummy
// video driver, and writes where every segment stands, by the groups through
// which the game reaches them, as JSON: the browser edition's tests read the
// canvas by it, so that the layout stands in src/display only.
//
//   screen_layout <output file>
//
// Each segment is written as
//   {"segment": <index in SegmentTable>, "picture": "<stem>",
//    "area": [left, top, width, height], "ink": [left, top, width, height]}
// in screen pixels: "area" is its picture's place, "ink" the smallest box
// around the picture's drawn (not colour-keyed) pixels, such as a banner's
// lettering. Groups of rows or lanes are arrays in the order of the game's
// own references: traffic_grid[lane][row], score_digits[digit][place] with
// the places top, middle, bottom, upper left, lower left, upper right,
// lower right. Every segment stands in exactly one group, or nothing is
// written and the status is 1.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "display/frame.h"
#include "display/layout.h"
#include "display/segment_groups.h"

namespace {
struct Box {
    int left, top, width, height;
};

// The drawn pixels of a converted, colour-keyed 16-bit picture.
Box ink_of(SDL_Surface *picture) {
    int left = picture->w, top = picture->h, right = -1, bottom = -1;
    SDL_LockSurface(picture);
    for (int y = 0; y < picture->h; ++y) {
        const auto *row = reinterpret_cast<const Uint16 *>(static_cast<const Uint8 *>(picture->pixels) +
                                                           y * picture->pitch);
        for (int x = 0; x < picture->w; ++x) {
            if (row[x] == picture->format->colorkey) continue;
            if (x < left) left = x;
            if (x > right) right = x;
            if (y < top) top = y;
            if (y > bottom) bottom = y;
        }
    }
    SDL_UnlockSurface(picture);
    if (right < 0) return {0, 0, 0, 0};
    return {left, top, right - left + 1, bottom - top + 1};
}

// Writes the document a group at a time: key() names a group, open() and
// close() bracket an array of its rows or lanes, segment() writes one
// segment, each on a line of its own. It remembers the segments written.
class LayoutWriter {
   public:
    void key(const char *name) {
        separate();
        text_ += "\n  \"" + std::string(name) + "\": ";
        first_ = true;
    }
    void open() {
        separate();
        new_line();
        text_ += '[';
        ++depth_;
        first_ = true;
    }
    void close() {
        --depth_;
        text_ += "\n" + std::string(2 + 2 * depth_, ' ') + ']';
        first_ = false;
    }
    void segment(const Segment *segment) {
        const int index = static_cast<int>(segment - SegmentTable);
        if (index < 0 || index >= segment_count || written_[index]) {
            std::fprintf(stderr, "screen_layout: segment %d written twice or not in the table\n", index);
            std::exit(1);
        }
        written_[index] = true;
        const PictureFacts &picture = picture_catalogue[segment_layout[index].picture];
        const Box ink = ink_of(segment->image);
        if (ink.width == 0) {
            std::fprintf(stderr, "screen_layout: segment %d draws nothing\n", index);
            std::exit(1);
        }
        char record[200];
        std::snprintf(record, sizeof record,
                      "{\"segment\": %d, \"picture\": \"%s\", \"area\": [%d, %d, %d, %d], "
                      "\"ink\": [%d, %d, %d, %d]}",
                      index, picture.stem, segment->x, segment->y, segment->image->w, segment->image->h,
                      segment->x + ink.left, segment->y + ink.top, ink.width, ink.height);
        separate();
        new_line();
        text_ += record;
    }
    void segments(Segment *const *group, int count) {
        open();
        for (int i = 0; i < count; ++i) segment(group[i]);
        close();
    }
    // The whole document, once every segment is in it.
    std::string finished() const {
        for (int index = 0; index < segment_count; ++index)
            if (!written_[index]) {
                std::fprintf(stderr, "screen_layout: segment %d stands in no group\n", index);
                std::exit(1);
            }
        return "{" + text_ + "\n}\n";
    }

   private:
    void separate() {
        if (!first_) text_ += ',';
        first_ = false;
    }
    // Within an array each element starts a line, indented by its depth.
    void new_line() {
        if (depth_ > 0) text_ += "\n" + std::string(2 + 2 * depth_, ' ');
    }
    std::string text_;
    bool first_ = true;
    int depth_ = 0;
    bool written_[segment_count] = {};
};

// Every group of display/segment_groups.h, in the order of their runs.
void write_groups(LayoutWriter &out) {
    out.key("traffic_grid");
    out.open();
    for (Segment *const *lane : traffic_grid) out.segments(lane, row_count);
    out.close();
    out.key("player_slots");
    out.segments(player_slots, player_slot_count);
    out.key("spare_cars");
    out.open();
    for (int car = 0; car < spare_car_count; ++car) out.segment(spare_cars + car);
    out.close();
    out.key("score_digits");
    out.open();
    for (const DigitSegments &digit : score_digits) out.segments(digit.bars, digit_bar_count);
    out.close();
    const struct {
        const char *name;
        const Segment *segment;
    } singles[] = {
        {"bonus_sign", bonus_sign},
        {"banner_push_start", banner_push_start},
        {"banner_game_over", banner_game_over},
        {"banner_crash", banner_crash},
        {"banner_out_of_fuel", banner_out_of_fuel},
        {"credit_banner", credit_banner},
    };
    for (const auto &single : singles) {
        out.key(single.name);
        out.segment(single.segment);
    }
    out.key("left_edge");
    out.segments(left_edge, row_count);
    out.key("right_edge");
    out.segments(right_edge, row_count);
    out.key("pump_track");
    out.segments(pump_track, row_count);
    out.key("fuel_icon");
    out.segment(fuel_icon);
    out.key("fuel_bars");
    out.segments(fuel_bars, fuel_bar_count);
    out.key("cash_track");
    out.segments(cash_track, row_count);
    out.key("banner_cash");
    out.segment(banner_cash);
    out.key("banner_refueling");
    out.segment(banner_refueling);
}
}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: screen_layout <output file>\n");
        return 2;
    }
    // The pictures are read as the game reads them; no window is opened.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO) < 0) {
        std::fprintf(stderr, "screen_layout: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Surface *screen = SDL_SetVideoMode(screen_width, screen_height, screen_depth_bits, 0);
    if (screen == nullptr || screen->format->BytesPerPixel != 2) {
        std::fprintf(stderr, "screen_layout: no 16-bit screen: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    load_scene();
    LayoutWriter out;
    write_groups(out);
    const std::string text = out.finished();
    free_scene();
    SDL_Quit();

    // Whole or not at all: a temporary file beside it, renamed once written.
    const std::string temporary = std::string(argv[1]) + ".new";
    std::FILE *file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) {
        std::perror(temporary.c_str());
        return 1;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    if (std::fclose(file) != 0 || !written || std::rename(temporary.c_str(), argv[1]) != 0) {
        std::perror(argv[1]);
        std::remove(temporary.c_str());
        return 1;
    }
    return 0;
}
