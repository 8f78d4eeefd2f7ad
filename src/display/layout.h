// The LCD put together: the pictures, where every segment stands, and the
// loading and release of the whole scene.
#pragma once

#include "display/image_set.h"
#include "display/segment_table.h"

struct SDL_Surface;

// Owns the 47 segment pictures, in the screen's format and colour-keyed once
// loaded. Several segments may show the same picture.
extern SDL_Surface *ImageSet[picture_count];

// One segment's picture and the screen position of its top-left pixel.
struct SegmentLayout {
    ImageSetIndex picture;
    int x;
    int y;
};
extern const SegmentLayout segment_layout[segment_count];

// Once at start-up, after the video mode is set: work surface, background,
// pictures, segments, groups and colour keys. Only the spare cars are lit
// afterwards. A picture or surface that cannot be made ends the process with
// an "ERROR:" line on standard error and status 1.
void load_scene();
// The same from other XPM pictures: the background and 47 images.
void load_scene_from(const char *const *background_picture, const char *const *const images[picture_count]);

// Once at shutdown, after the last frame: releases the 47 pictures, the
// background and the work surface.
void free_scene();
