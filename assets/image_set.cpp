// The built-in pictures, compiled in from assets/images (made by tools/make_images).
#include "assets/image_set_xpm.h"
#include "assets/images/banner_cash.xpm"
#include "assets/images/banner_crash.xpm"
#include "assets/images/banner_game_over.xpm"
#include "assets/images/banner_out_of_fuel.xpm"
#include "assets/images/banner_push_start.xpm"
#include "assets/images/banner_refueling.xpm"
#include "assets/images/bonus_sign.xpm"
#include "assets/images/car_player.xpm"
#include "assets/images/car_row0.xpm"
#include "assets/images/car_row1.xpm"
#include "assets/images/car_row2.xpm"
#include "assets/images/car_row3.xpm"
#include "assets/images/car_row4.xpm"
#include "assets/images/car_row5.xpm"
#include "assets/images/car_row6.xpm"
#include "assets/images/cash0.xpm"
#include "assets/images/cash1.xpm"
#include "assets/images/cash2.xpm"
#include "assets/images/cash3.xpm"
#include "assets/images/cash4.xpm"
#include "assets/images/cash5.xpm"
#include "assets/images/cash6.xpm"
#include "assets/images/credit_banner.xpm"
#include "assets/images/digit_bar_level.xpm"
#include "assets/images/digit_bar_upright.xpm"
#include "assets/images/fuel_bar.xpm"
#include "assets/images/left_edge0.xpm"
#include "assets/images/left_edge1.xpm"
#include "assets/images/left_edge2.xpm"
#include "assets/images/left_edge3.xpm"
#include "assets/images/left_edge4.xpm"
#include "assets/images/left_edge5.xpm"
#include "assets/images/left_edge6.xpm"
#include "assets/images/pump0.xpm"
#include "assets/images/pump1.xpm"
#include "assets/images/pump2.xpm"
#include "assets/images/pump3.xpm"
#include "assets/images/pump4.xpm"
#include "assets/images/pump5.xpm"
#include "assets/images/pump6.xpm"
#include "assets/images/right_edge0.xpm"
#include "assets/images/right_edge1.xpm"
#include "assets/images/right_edge2.xpm"
#include "assets/images/right_edge3.xpm"
#include "assets/images/right_edge4.xpm"
#include "assets/images/right_edge5.xpm"
#include "assets/images/right_edge6.xpm"
#include "assets/images/road_background.xpm"

const XpmPicture background_xpm = road_background_xpm;

namespace {
// Each built-in picture under the name of its place in the ImageSet; the
// names say what each shows (display/image_set.h).
struct BuiltInPicture {
    ImageSetIndex picture;
    XpmPicture xpm;
};

constexpr BuiltInPicture built_in_pictures[] = {
    {car_row0_picture, car_row0_xpm},
    {car_row1_picture, car_row1_xpm},
    {car_row2_picture, car_row2_xpm},
    {car_row3_picture, car_row3_xpm},
    {car_row4_picture, car_row4_xpm},
    {car_row5_picture, car_row5_xpm},
    {car_row6_picture, car_row6_xpm},
    {car_player_picture, car_player_xpm},
    {digit_bar_level_picture, digit_bar_level_xpm},
    {digit_bar_upright_picture, digit_bar_upright_xpm},
    {bonus_sign_picture, bonus_sign_xpm},
    {banner_push_start_picture, banner_push_start_xpm},
    {banner_game_over_picture, banner_game_over_xpm},
    {banner_crash_picture, banner_crash_xpm},
    {banner_out_of_fuel_picture, banner_out_of_fuel_xpm},
    {credit_banner_picture, credit_banner_xpm},
    {left_edge0_picture, left_edge0_xpm},
    {left_edge1_picture, left_edge1_xpm},
    {left_edge2_picture, left_edge2_xpm},
    {left_edge3_picture, left_edge3_xpm},
    {left_edge4_picture, left_edge4_xpm},
    {left_edge5_picture, left_edge5_xpm},
    {left_edge6_picture, left_edge6_xpm},
    {right_edge0_picture, right_edge0_xpm},
    {right_edge1_picture, right_edge1_xpm},
    {right_edge2_picture, right_edge2_xpm},
    {right_edge3_picture, right_edge3_xpm},
    {right_edge4_picture, right_edge4_xpm},
    {right_edge5_picture, right_edge5_xpm},
    {right_edge6_picture, right_edge6_xpm},
    {pump0_picture, pump0_xpm},
    {pump1_picture, pump1_xpm},
    {pump2_picture, pump2_xpm},
    {pump3_picture, pump3_xpm},
    {pump4_picture, pump4_xpm},
    {pump5_picture, pump5_xpm},
    {pump6_picture, pump6_xpm},
    {fuel_bar_picture, fuel_bar_xpm},
    {cash0_picture, cash0_xpm},
    {cash1_picture, cash1_xpm},
    {cash2_picture, cash2_xpm},
    {cash3_picture, cash3_xpm},
    {cash4_picture, cash4_xpm},
    {cash5_picture, cash5_xpm},
    {cash6_picture, cash6_xpm},
    {banner_cash_picture, banner_cash_xpm},
    {banner_refueling_picture, banner_refueling_xpm},
};
static_assert(one_row_per_picture_in_order(built_in_pictures), "a built-in picture for every ImageSet entry");

constexpr std::array<XpmPicture, picture_count> in_image_set_order() {
    std::array<XpmPicture, picture_count> pictures{};
    for (const BuiltInPicture &built_in : built_in_pictures) pictures[built_in.picture] = built_in.xpm;
    return pictures;
}
}  // namespace

constexpr std::array<XpmPicture, picture_count> image_xpm = in_image_set_order();
