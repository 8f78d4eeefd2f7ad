// The drawing routines of every picture family; each draws on a canvas that
// already has the picture's size and palette and is all transparent.
#pragma once

#include "canvas.h"

// `step` is the distance step of the family, 0 farthest; cars have one more
// step, 7, the player's car.
void draw_car(Canvas &canvas, int step);
void draw_digit_bar(Canvas &canvas, bool upright);
void draw_bonus_sign(Canvas &canvas);
void draw_banner(Canvas &canvas, const char *words);
void draw_credit_banner(Canvas &canvas);
void draw_left_edge_stripe(Canvas &canvas, int step);
void draw_pump(Canvas &canvas, int step);
void draw_fuel_bar(Canvas &canvas);
void draw_cash_sign(Canvas &canvas, int step);

// The 320x240 road scene; builds its own palette of blends.
Canvas make_background();
