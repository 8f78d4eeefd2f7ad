// The score of the game being played, or of the last one between games.
#pragma once

#include <cstdint>

extern int32_t score;
