#pragma once
// The program's one source of random numbers. It yields exactly the sequence of the GNU C
// library's rand() (the additive feedback generator of degree 31), on every platform and with
// every C library, so that a run draws the same numbers wherever it is built. Nothing else
// draws from it.

#include <cstdint>

// The largest value Rand returns.
constexpr int kRandMax = 2147483647;

// The next number, 0..kRandMax. Before any SeedRand the sequence is that of seed 1.
int Rand();

// Restarts the sequence from `seed`, as srand does: seed 0 gives the same sequence as seed 1.
void SeedRand(unsigned seed);
