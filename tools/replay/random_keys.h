#pragma once
// Seeded random key input for long unattended runs: presses, releases and auto-repeats of the
// keys the game reads, the same sequence for the same seed. It has a generator of its own, so
// the game's Rand sequence is not disturbed.
// Escape and F12 are never pressed: they would end the run.

#include <cstdint>
#include <vector>

constexpr int kRandomKeyCount = 5; // Left, Right, Up, Space, Return

struct TRandomKeys {
    std::uint64_t state;        // generator state
    bool down[kRandomKeyCount]; // which keys are held now
    std::uint64_t presses;      // key-down events made so far, repeats included
};

struct RandomKeyEvent {
    int virtualKey;
    bool down;
};

// A fresh sequence: every key up.
void SeedRandomKeys(TRandomKeys& keys, std::uint64_t seed);

// The next 64 random bits of the generator (splitmix64).
std::uint64_t NextRandomBits(TRandomKeys& keys);

// Appends the key events for the next presentation to `events` (none on most): each key is
// pressed or released now and then, each at its own pace, and a held key sometimes repeats.
void NextRandomKeys(TRandomKeys& keys, std::vector<RandomKeyEvent>* events);
