// The built-in pictures, compiled in from assets/images (made by tools/make_images).
#include "assets/image_set_xpm.h"

#include "assets/images/car_row0.xpm"
#include "assets/images/car_row1.xpm"
#include "assets/images/car_row2.xpm"
#include "assets/images/car_row3.xpm"
#include "assets/images/car_row4.xpm"
#include "assets/images/car_row5.xpm"
#include "assets/images/car_row6.xpm"
#include "assets/images/car_player.xpm"
#include "assets/images/digit_bar_level.xpm"
#include "assets/images/digit_bar_upright.xpm"
#include "assets/images/bonus_sign.xpm"
#include "assets/images/banner_push_start.xpm"
#include "assets/images/banner_game_over.xpm"
#include "assets/images/banner_crash.xpm"
#include "assets/images/banner_out_of_fuel.xpm"
#include "assets/images/credit_banner.xpm"
#include "assets/images/left_edge0.xpm"
#include "assets/images/left_edge1.xpm"
#include "assets/images/left_edge2.xpm"
#include "assets/images/left_edge3.xpm"
#include "assets/images/left_edge4.xpm"
#include "assets/images/left_edge5.xpm"
#include "assets/images/left_edge6.xpm"
#include "assets/images/right_edge0.xpm"
#include "assets/images/right_edge1.xpm"
#include "assets/images/right_edge2.xpm"
#include "assets/images/right_edge3.xpm"
#include "assets/images/right_edge4.xpm"
#include "assets/images/right_edge5.xpm"
#include "assets/images/right_edge6.xpm"
#include "assets/images/pump0.xpm"
#include "assets/images/pump1.xpm"
#include "assets/images/pump2.xpm"
#include "assets/images/pump3.xpm"
#include "assets/images/pump4.xpm"
#include "assets/images/pump5.xpm"
#include "assets/images/pump6.xpm"
#include "assets/images/fuel_bar.xpm"
#include "assets/images/cash0.xpm"
#include "assets/images/cash1.xpm"
#include "assets/images/cash2.xpm"
#include "assets/images/cash3.xpm"
#include "assets/images/cash4.xpm"
#include "assets/images/cash5.xpm"
#include "assets/images/cash6.xpm"
#include "assets/images/banner_cash.xpm"
#include "assets/images/banner_refueling.xpm"
#include "assets/images/road_background.xpm"

const char *const *const background_xpm = road_background_xpm;

const char *const *const image_xpm[image_count] = {
    car_row0_xpm,            // 0 car, traffic row 0
    car_row1_xpm,            // 1 car, traffic row 1
    car_row2_xpm,            // 2 car, traffic row 2
    car_row3_xpm,            // 3 car, traffic row 3
    car_row4_xpm,            // 4 car, traffic row 4
    car_row5_xpm,            // 5 car, traffic row 5 and the spare cars
    car_row6_xpm,            // 6 car, traffic row 6
    car_player_xpm,          // 7 the player's car
    digit_bar_level_xpm,     // 8 horizontal bar of a score digit
    digit_bar_upright_xpm,   // 9 vertical bar of a score digit
    bonus_sign_xpm,          // 10 the $50 sign
    banner_push_start_xpm,   // 11 banner PUSH START
    banner_game_over_xpm,    // 12 banner GAME OVER
    banner_crash_xpm,        // 13 banner CRASH!
    banner_out_of_fuel_xpm,  // 14 banner OUT OF FUEL
    credit_banner_xpm,       // 15 the credit banner
    left_edge0_xpm,          // 16 left road-edge stripe, step 0
    left_edge1_xpm,          // 17 left road-edge stripe, step 1
    left_edge2_xpm,          // 18 left road-edge stripe, step 2
    left_edge3_xpm,          // 19 left road-edge stripe, step 3
    left_edge4_xpm,          // 20 left road-edge stripe, step 4
    left_edge5_xpm,          // 21 left road-edge stripe, step 5
    left_edge6_xpm,          // 22 left road-edge stripe, step 6
    right_edge0_xpm,         // 23 right road-edge stripe, step 0
    right_edge1_xpm,         // 24 right road-edge stripe, step 1
    right_edge2_xpm,         // 25 right road-edge stripe, step 2
    right_edge3_xpm,         // 26 right road-edge stripe, step 3
    right_edge4_xpm,         // 27 right road-edge stripe, step 4
    right_edge5_xpm,         // 28 right road-edge stripe, step 5
    right_edge6_xpm,         // 29 right road-edge stripe, step 6
    pump0_xpm,               // 30 fuel pump, step 0
    pump1_xpm,               // 31 fuel pump, step 1
    pump2_xpm,               // 32 fuel pump, step 2 and the fuel icon
    pump3_xpm,               // 33 fuel pump, step 3
    pump4_xpm,               // 34 fuel pump, step 4
    pump5_xpm,               // 35 fuel pump, step 5
    pump6_xpm,               // 36 fuel pump, step 6
    fuel_bar_xpm,            // 37 one bar of the fuel gauge
    cash0_xpm,               // 38 cash sign, step 0
    cash1_xpm,               // 39 cash sign, step 1
    cash2_xpm,               // 40 cash sign, step 2
    cash3_xpm,               // 41 cash sign, step 3
    cash4_xpm,               // 42 cash sign, step 4
    cash5_xpm,               // 43 cash sign, step 5
    cash6_xpm,               // 44 cash sign, step 6
    banner_cash_xpm,         // 45 banner CASH
    banner_refueling_xpm,    // 46 banner REFUELING
};
