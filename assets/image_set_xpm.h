// The built-in pictures as XPM text: the road background and the 47 segment
// pictures in ImageSet order, each ready for IMG_ReadXPMFromArray.
#pragma once

#include <array>

#include "display/image_set.h"

// One picture: its header, colour and pixel lines.
using XpmPicture = const char *const *;

extern const XpmPicture background_xpm;
extern const std::array<XpmPicture, picture_count> image_xpm;  // indexed by ImageSetIndex
