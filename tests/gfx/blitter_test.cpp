/*
 * Checks BlitSprite, BlitSpriteMirrored and DrawSprite on a 320 × 240 frame filled with kOld: key
 * pixels left out, mirroring within rows, empty sizes, DrawSprite's choice between the two, and
 * which draw wins on overlap. Frame::changed counts the words that differ from kOld, so no test
 * pixel may equal kOld.
 */
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "gfx/blitter.h"

namespace {

constexpr uint32_t kOld = 0x5A5A5A;

struct Frame {
    std::vector<uint32_t> words = std::vector<uint32_t>(320 * 240, kOld);
    uint32_t at(int x, int y) const { return words[static_cast<size_t>(y * 320 + x)]; }
    size_t changed() const {
        return static_cast<size_t>(
            std::count_if(words.begin(), words.end(), [](uint32_t w) { return w != kOld; }));
    }
};

// The key is the middle value b, so only two words change, and they swap places between the plain
// and mirrored copies.
TEST(Blitter, KeyedRowPlainAndMirrored) {
    const uint32_t a = 0xA, b = 0xB, c = 0xC;
    const uint32_t row[3] = {a, b, c};
    Frame plain, mirrored;
    BlitSprite(10, 5, 3, 1, row, plain.words.data(), b);
    BlitSpriteMirrored(10, 5, 3, 1, row, mirrored.words.data(), b);
    EXPECT_EQ(plain.at(10, 5), a);
    EXPECT_EQ(plain.at(11, 5), kOld);
    EXPECT_EQ(plain.at(12, 5), c);
    EXPECT_EQ(mirrored.at(10, 5), c);
    EXPECT_EQ(mirrored.at(11, 5), kOld);
    EXPECT_EQ(mirrored.at(12, 5), a);
    EXPECT_EQ(plain.changed(), 2u);
    EXPECT_EQ(mirrored.changed(), 2u);
}

// At (317, 238) the 3 × 2 sprite ends exactly on column 319 and row 239. Each source row starts
// width words after the previous one, and mirroring reverses the words within a row but keeps the
// row order.
TEST(Blitter, RowsAdvanceByWidthAndAreNeverMirrored) {
    // 3 × 2 at the bottom-right corner of the frame.
    const uint32_t pixels[6] = {1, 2, 3, 4, 5, 6};
    Frame plain, mirrored;
    BlitSprite(317, 238, 3, 2, pixels, plain.words.data(), 0);
    BlitSpriteMirrored(317, 238, 3, 2, pixels, mirrored.words.data(), 0);
    const uint32_t plainExpected[2][3] = {{1, 2, 3}, {4, 5, 6}};
    const uint32_t mirroredExpected[2][3] = {{3, 2, 1}, {6, 5, 4}};
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(plain.at(317 + c, 238 + r), plainExpected[r][c]);
            EXPECT_EQ(mirrored.at(317 + c, 238 + r), mirroredExpected[r][c]);
        }
    }
    EXPECT_EQ(plain.changed(), 6u);
}

// The key must match all 32 bits, so a word that differs only in the top byte or the lowest bit is
// drawn. A sprite made only of key words draws nothing in either direction.
TEST(Blitter, KeyIsComparedAsAWholeWord) {
    const uint32_t key = 0x00FF0000;
    const uint32_t pixels[4] = {key, 0x01FF0000, 0xFFFF0000, 0x00FF0001};
    Frame frame;
    BlitSprite(0, 0, 4, 1, pixels, frame.words.data(), key);
    EXPECT_EQ(frame.at(0, 0), kOld);
    EXPECT_EQ(frame.at(1, 0), 0x01FF0000u);
    EXPECT_EQ(frame.at(2, 0), 0xFFFF0000u);
    EXPECT_EQ(frame.at(3, 0), 0x00FF0001u);

    const uint32_t allKey[4] = {key, key, key, key};
    Frame untouched;
    BlitSprite(5, 5, 2, 2, allKey, untouched.words.data(), key);
    BlitSpriteMirrored(5, 5, 2, 2, allKey, untouched.words.data(), key);
    EXPECT_EQ(untouched.changed(), 0u);
}

// A zero or negative width or height draws nothing from any of the three calls, even though the
// pixel array is valid.
TEST(Blitter, EmptyOrNegativeSizesDrawNothing) {
    const uint32_t pixels[4] = {1, 2, 3, 4};
    const int sizes[][2] = {{0, 2}, {2, 0}, {-1, 2}, {2, -1}, {0, 0}, {-3, -3}};
    for (const auto& size : sizes) {
        Frame frame;
        BlitSprite(4, 4, size[0], size[1], pixels, frame.words.data(), 0);
        BlitSpriteMirrored(4, 4, size[0], size[1], pixels, frame.words.data(), 0);
        DrawSprite(4, 4, size[0], size[1], pixels, frame.words.data(), 0, 0);
        EXPECT_EQ(frame.changed(), 0u) << size[0] << " x " << size[1];
    }
}

// DrawSprite copies as stored for any nonzero asStored, whether 1, 2 or −1, and mirrored only for
// 0. Its result must match the direct call word for word.
TEST(Blitter, DrawSpriteDispatchesOnAsStored) {
    const uint32_t pixels[6] = {1, 2, 9, 4, 5, 6};
    for (int32_t asStored : {1, 0, 2, -1}) {
        Frame viaDraw, direct;
        DrawSprite(100, 50, 3, 2, pixels, viaDraw.words.data(), 9, asStored);
        if (asStored != 0)
            BlitSprite(100, 50, 3, 2, pixels, direct.words.data(), 9);
        else
            BlitSpriteMirrored(100, 50, 3, 2, pixels, direct.words.data(), 9);
        EXPECT_TRUE(viaDraw.words == direct.words) << asStored;
    }
}

// Where the second draw is not the key, it wins: the mirrored copy puts 3 at 20 and 1 at 22, and
// the key between them leaves kOld.
TEST(Blitter, SecondDrawWinsWhereverItIsNotTheKey) {
    const uint32_t pixels[3] = {1, 7, 3}; // 7 is the key
    Frame frame;
    BlitSprite(20, 20, 3, 1, pixels, frame.words.data(), 7);
    BlitSpriteMirrored(20, 20, 3, 1, pixels, frame.words.data(), 7);
    EXPECT_EQ(frame.at(20, 20), 3u);
    EXPECT_EQ(frame.at(21, 20), kOld);
    EXPECT_EQ(frame.at(22, 20), 1u);
}

} // namespace
