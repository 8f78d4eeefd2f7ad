// The random sequence of the GNU C library's rand, in every build: the
// browser's C library draws another sequence from the same seed, so there
// the game's rand and srand are these (web_rand.cpp), and a game seeded
// alike plays alike on the desktop, on the handheld and in the browser.
#pragma once

#include <cstdint>

// As srand: a seed of 0 is taken as 1.
void glibc_rand_seed(uint32_t seed);
// As rand: the next number, 0 to 2^31 - 1.
int glibc_rand_next();
