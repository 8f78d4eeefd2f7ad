// The built-in pictures as XPM text: the road background and the 47 segment
// pictures in ImageSet order, each ready for IMG_ReadXPMFromArray.
#pragma once

constexpr int image_count = 47;
extern const char *const *const background_xpm;
extern const char *const *const image_xpm[image_count];  // in ImageSet order 0..46
