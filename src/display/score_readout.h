// The five seven-segment digits at the top of the screen.
#pragma once

#include <cstdint>

#include "display/segment_groups.h"

// Shows 0 to 9 on one digit; any other value blanks it.
void show_digit(DigitSegments &digit, int32_t value);
// Shows the last five decimal digits of `score`, leading zeros included.
void show_score();
