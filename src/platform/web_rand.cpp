// The browser build's rand and srand, in place of its C library's: the GNU C
// library's sequence (glibc_rand.h), so that the game's own calls to rand
// draw the same roads from the same seed as on the desktop and the handheld.
#include <cstdlib>

#include "platform/glibc_rand.h"

extern "C" void srand(unsigned seed) { glibc_rand_seed(seed); }

extern "C" int rand(void) { return glibc_rand_next(); }
