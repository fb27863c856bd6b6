/*
 * Checks TWobble, which copies a 320x240 frame of 32-bit pixels from a source buffer into a
 * destination buffer and displaces the red, green and blue channels sideways, each row by its own
 * entries in redShift, greenShift and blueShift. The tests expect each output channel at column c
 * to come from source column c + shift in the same row, and that channel is black unless that
 * column lies in 1..319. Each channel is then offset by level - 255 and clamped to 0..255, and the
 * top byte is cleared. After ReleaseTables, Apply treats every shift as 0, and AllocateTables
 * restores level 255.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "fx/wobble.h"

namespace {

// Each table holds one entry per row, 0..239, and Apply walks 320 columns in each row.
constexpr int kWidth = 320;
constexpr int kHeight = 240;

// A frame of scattered colours, every top byte set: nothing of it may reach the result.
std::vector<std::uint32_t> NoiseFrame() {
    std::vector<std::uint32_t> frame(kWidth * kHeight);
    // A fixed seed gives the same frame on every run, so a failure message naming a column and row
    // can be reproduced.
    std::uint32_t state = 12345;
    for (std::uint32_t& pixel : frame) {
        // Linear congruential step. Unsigned multiplication wraps modulo 2^32, which is well
        // defined.
        state = state * 1664525u + 1013904223u;
        // Keeps the upper 24 bits as colour and forces the top byte to 0xFF. A result that kept
        // the top byte would then fail the & 0xFFFFFF comparisons.
        pixel = 0xFF000000u | (state >> 8);
    }
    return frame;
}

// Channel extractors for the 0x00RRGGBB layout, used to build each probe's expected pixel.
std::uint32_t Red(std::uint32_t pixel) {
    return (pixel >> 16) & 0xFF;
}
std::uint32_t Green(std::uint32_t pixel) {
    return (pixel >> 8) & 0xFF;
}
std::uint32_t Blue(std::uint32_t pixel) {
    return pixel & 0xFF;
}

// Gives the shift cases a known all-zero baseline, so each case sets exactly one row.
void ClearShifts(TWobble& wobble) {
    for (int row = 0; row < kHeight; ++row)
        wobble.redShift[row] = wobble.greenShift[row] = wobble.blueShift[row] = 0;
}

TEST(WobbleTest, ConstructorHoldsZeroedTablesAtFullLevel) {
    TWobble wobble;
    ASSERT_NE(wobble.redShift, nullptr);
    ASSERT_NE(wobble.greenShift, nullptr);
    ASSERT_NE(wobble.blueShift, nullptr);
    EXPECT_EQ(wobble.level, 255);
    for (int row = 0; row < kHeight; ++row)
        EXPECT_EQ(wobble.redShift[row] | wobble.greenShift[row] | wobble.blueShift[row], 0);
}

TEST(WobbleTest, UnshiftedCopyClearsTopByteAndBlanksColumnZero) {
    const std::vector<std::uint32_t> source = NoiseFrame();
    // The destination is filled with a nonzero value, so a 0 in column 0 proves Apply wrote that
    // pixel.
    std::vector<std::uint32_t> dest(kWidth * kHeight, 0x12345678u);
    TWobble wobble;
    ClearShifts(wobble);
    wobble.Apply(source.data(), dest.data());
    for (int row = 0; row < kHeight; ++row) {
        // With shift 0, column 0 reads source column 0, which counts as black even though the
        // noise frame is nonzero there.
        EXPECT_EQ(dest[row * kWidth], 0u) << "row " << row;
        for (int column = 1; column < kWidth; ++column)
            ASSERT_EQ(dest[row * kWidth + column], source[row * kWidth + column] & 0xFFFFFF)
                << column << "," << row;
    }
}

// One row gets shifts; each probe names the source columns its red, green and blue must come
// from (-1: that channel is black). Rows without shifts are checked by the test above.
struct Probe {
    int column;
    int redFrom;
    int greenFrom;
    int blueFrom;
};
struct ShiftCase {
    const char* name;
    int row;
    std::int32_t red;
    std::int32_t green;
    std::int32_t blue;
    std::vector<Probe> probes;
};

TEST(WobbleTest, ShiftedChannelsComeFromTheirOwnColumns) {
    // Worked cases for the c + shift rule. With red -5, column 6 reads column 1, while column 5
    // would read column 0 and gets black. With red +5, column 315 would read column 320 and gets
    // black. 319 and -318 are the largest shifts that still reach a valid column (0+319 and
    // 319-318=1), while 320 and -319 blank every column. In the extreme case both ends expect
    // black, including 319 + INT_MAX, which lies beyond int range.
    const ShiftCase cases[] = {
        {"red -5",
         7,
         -5,
         0,
         0,
         {{0, -1, -1, -1}, {5, -1, 5, 5}, {6, 1, 6, 6}, {319, 314, 319, 319}}},
        {"red +5", 8, 5, 0, 0, {{0, 5, -1, -1}, {314, 319, 314, 314}, {315, -1, 315, 315}}},
        {"edges 319 and -318",
         9,
         319,
         -318,
         0,
         {{0, 319, -1, -1}, {1, -1, -1, 1}, {318, -1, -1, 318}, {319, -1, 1, 319}}},
        {"320 and -319 blank", 10, 320, -319, 0, {{0, -1, -1, -1}, {160, -1, -1, 160}}},
        {"three sources", 11, 3, -2, 1, {{2, 5, -1, 3}, {3, 6, 1, 4}, {100, 103, 98, 101}}},
        {"extreme shifts", 12, INT_MAX, INT_MIN, -INT_MAX, {{0, -1, -1, -1}, {319, -1, -1, -1}}},
    };
    const std::vector<std::uint32_t> source = NoiseFrame();
    for (const ShiftCase& c : cases) {
        // A fresh object for each case keeps the previous case's row shift from leaking into this
        // one.
        TWobble wobble;
        ClearShifts(wobble);
        wobble.redShift[c.row] = c.red;
        wobble.greenShift[c.row] = c.green;
        wobble.blueShift[c.row] = c.blue;
        std::vector<std::uint32_t> dest(kWidth * kHeight);
        wobble.Apply(source.data(), dest.data());
        const std::uint32_t* row = source.data() + c.row * kWidth;
        for (const Probe& p : c.probes) {
            // Builds the expected pixel one channel at a time, from the named source columns of
            // the same row.
            const std::uint32_t expected = (p.redFrom < 0 ? 0 : Red(row[p.redFrom])) << 16 |
                                           (p.greenFrom < 0 ? 0 : Green(row[p.greenFrom])) << 8 |
                                           (p.blueFrom < 0 ? 0 : Blue(row[p.blueFrom]));
            EXPECT_EQ(dest[c.row * kWidth + p.column], expected)
                << c.name << ", column " << p.column;
        }
        // The neighbouring rows keep their own, unshifted pixels.
        EXPECT_EQ(dest[(c.row + 1) * kWidth + 50], source[(c.row + 1) * kWidth + 50] & 0xFFFFFF)
            << c.name;
    }
}

// level is applied as an offset of level - 255 to every channel, then clamped.
struct LevelCase {
    std::int32_t level;
    std::uint32_t pixel;   // from the source colour 0x80C0FF
    std::uint32_t column0; // from black
};

TEST(WobbleTest, LevelShiftsEveryChannelAndSaturates) {
    // Level 200 subtracts 55: 0x80→0x49, 0xC0→0x89, 0xFF→0xC8. Level 300 adds 45: 0xFF saturates,
    // and column 0's black becomes 0x2D in each channel. From 510 up every channel saturates, and
    // INT_MIN gives black.
    const LevelCase cases[] = {
        {255, 0x80C0FF, 0x000000},     {0, 0x000000, 0x000000},       {200, 0x4989C8, 0x000000},
        {300, 0xADEDFF, 0x2D2D2D},     {510, 0xFFFFFF, 0xFFFFFF},     {1000, 0xFFFFFF, 0xFFFFFF},
        {INT_MAX, 0xFFFFFF, 0xFFFFFF}, {INT_MIN, 0x000000, 0x000000},
    };
    // The 0xAA top byte must not appear in any result.
    const std::vector<std::uint32_t> source(kWidth * kHeight, 0xAA80C0FFu);
    for (const LevelCase& c : cases) {
        TWobble wobble;
        ClearShifts(wobble);
        wobble.level = c.level;
        std::vector<std::uint32_t> dest(kWidth * kHeight);
        wobble.Apply(source.data(), dest.data());
        // Column 0 is black before the level offset, so it shows the offset alone.
        EXPECT_EQ(dest[5 * kWidth], c.column0) << "level " << c.level;
        EXPECT_EQ(dest[5 * kWidth + 1], c.pixel) << "level " << c.level;
        // The last pixel of the frame confirms the offset reaches the final row and column.
        EXPECT_EQ(dest[kHeight * kWidth - 1], c.pixel) << "level " << c.level;
    }
}

TEST(WobbleTest, ReleasedTablesReadAsUnshifted) {
    TWobble wobble;
    wobble.ReleaseTables();
    EXPECT_EQ(wobble.redShift, nullptr);
    EXPECT_EQ(wobble.greenShift, nullptr);
    EXPECT_EQ(wobble.blueShift, nullptr);
    EXPECT_EQ(wobble.level, 0);

    // Without tables Apply still writes the whole frame, every shift taken as 0.
    const std::vector<std::uint32_t> source = NoiseFrame();
    std::vector<std::uint32_t> dest(kWidth * kHeight, 0x12345678u);
    wobble.Apply(source.data(), dest.data());
    EXPECT_EQ(dest[kWidth + 7], 0u); // level 0 after the release: black
    wobble.level = 255;
    wobble.Apply(source.data(), dest.data());
    // With level back at 255, row 1 behaves exactly as an unshifted copy: column 0 is black and
    // column 7 passes through.
    EXPECT_EQ(dest[kWidth], 0u);
    EXPECT_EQ(dest[kWidth + 7], source[kWidth + 7] & 0xFFFFFF);

    wobble.AllocateTables();
    EXPECT_NE(wobble.redShift, nullptr);
    // Reallocating restores level 255, matching the constructor.
    EXPECT_EQ(wobble.level, 255);
}

} // namespace
