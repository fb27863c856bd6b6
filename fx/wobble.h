#pragma once
// The channel wobble of the hit effect: every row shifts its red, green and blue channels
// by its own amounts, so the colours tear apart in waves.

#include <cstdint>

class TWobble {
  public:
    // Per-row shifts (240 each): the channel at column c of row r comes from source column
    // c + shift[r]. Positive shifts move the channel's picture left. Null when the tables
    // could not be allocated or after ReleaseTables.
    std::int32_t* redShift;
    std::int32_t* greenShift;
    std::int32_t* blueShift;
    std::int32_t level; // brightness: 255 unchanged, below darkens, above brightens

    TWobble();
    // Frees whatever tables are still held (ReleaseTables normally did so at shutdown).
    ~TWobble();
    // Allocates the three tables, all shifts 0, and sets level to 255. When any allocation
    // fails, no table is held.
    void AllocateTables();
    // Frees the tables and sets level to 0.
    void ReleaseTables();
    // Writes every pixel of the 320x240 `dest` from `source` (a different buffer). Without
    // tables every shift counts as 0.
    void Apply(const std::uint32_t* source, std::uint32_t* dest);
};
