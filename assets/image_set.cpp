// The built-in pictures, compiled in from assets/images (made by tools/make_images).
#include "assets/image_set_xpm.h"
#include "assets/images/built_in_pictures.h"

const XpmPicture background_xpm = road_background_xpm;

// Each picture's array is named after its stem in the ImageSet's list
// (display/image_set.h), so this holds them in ImageSet order.
constexpr std::array<XpmPicture, picture_count> image_xpm = {
#define LCDRIVE_PICTURE_XPM(stem, width, height, what) stem##_xpm,
    LCDRIVE_IMAGE_SET(LCDRIVE_PICTURE_XPM)
#undef LCDRIVE_PICTURE_XPM
};
