// The LCD: 106 fixed pictures at fixed places, each lit or unlit.
#pragma once

#include <cstdint>

struct SDL_Surface;

// One LCD element. It never moves and never changes its picture; only `lit`
// changes while the program runs.
struct Segment {
    SDL_Surface *image;  // not owned: ImageSet owns every picture
    int32_t lit;         // 0 unlit, anything else lit; writers store 0 or 1
    int32_t x;           // screen column of the picture's top-left pixel
    int32_t y;           // screen row of the picture's top-left pixel
};

constexpr int segment_count = 106;

// Indexed 0 to 105; the index is also the drawing order, higher on top.
extern Segment SegmentTable[segment_count];

// Set or clear `lit` on the first `count` segments from `first`; a count of 0
// or less changes nothing.
void light_all(Segment *first, int count);
void clear_all(Segment *first, int count);
