// The score outlives a game: the title screen shows the last one.
#include "game/score.h"

int32_t score = 0;
