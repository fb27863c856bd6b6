/*
 * Tests the TGA decoder and the image resource loader. Uncompressed 32-bit TGA files with
 * bottom-left origin are built in memory from numbered pixels and decoded from a heap copy of
 * exactly their size. The decoder tests check that rows come out top-down, that pixel bytes read
 * as blue, green, red, alpha, that trailing bytes are ignored, and that each unsupported header
 * field, short file or null input gives null. The resource tests check that each listed picture id
 * decodes to its size at 32 bits and that unknown ids give null. They also check that
 * LoadImagePixels hands back the same pixels in a block the caller frees with std::free.
 */
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "gfx/image.h"

namespace {

using Bytes = std::vector<unsigned char>;

// An uncompressed 32-bit TGA with bottom-left origin: `words` are the file's pixels in file
// order (bottom row first), each written as little-endian bytes.
Bytes MakeTga(int width, int height, const std::vector<uint32_t>& words) {
    // Eighteen-byte header: type 2 is uncompressed true-colour, bytes 12 to 15 hold width and
    // height little-endian, byte 16 the bits per pixel, and descriptor 0x08 gives eight alpha bits
    // with bottom-left origin.
    Bytes file(18, 0);
    file[2] = 2;
    file[12] = static_cast<unsigned char>(width & 0xFF);
    file[13] = static_cast<unsigned char>(width >> 8);
    file[14] = static_cast<unsigned char>(height & 0xFF);
    file[15] = static_cast<unsigned char>(height >> 8);
    file[16] = 32;
    file[17] = 0x08;
    for (uint32_t word : words)
        for (int shift = 0; shift < 32; shift += 8)
            file.push_back(static_cast<unsigned char>(word >> shift));
    return file;
}

// File pixel (column c of file row fr) as a recognisable word.
uint32_t FileWord(int fr, int c) {
    // File row in the high bits and column in the low ones, so file row 1 column 2 gives
    // 0x00200002; words stay distinct while a row is narrower than 0x100000 pixels.
    return 0x00100000u * static_cast<uint32_t>(fr + 1) + c;
}

Bytes Numbered(int width, int height) {
    std::vector<uint32_t> words;
    for (int fr = 0; fr < height; ++fr)
        for (int c = 0; c < width; ++c)
            words.push_back(FileWord(fr, c));
    return MakeTga(width, height, words);
}

// Decodes from a heap block of exactly the file's size, so that a read past its end is caught
// by the address sanitizer.
struct Decoded {
    TImage* image;
    explicit Decoded(const Bytes& file) {
        std::unique_ptr<unsigned char[]> exact(new unsigned char[file.size()]);
        std::memcpy(exact.get(), file.data(), file.size());
        image = DecodeImage(exact.get(), file.size());
    }
    ~Decoded() { ReleaseImage(image); }
};

// Heights 1 and odd heights check the middle row and single-row cases: with height 3, decoded row
// 0 must be file row 2.
TEST(DecodeImage, TurnsBottomUpRowsTopDown) {
    for (int height : {1, 2, 3, 4, 7}) {
        const int width = 3;
        Decoded d(Numbered(width, height));
        ASSERT_NE(d.image, nullptr) << height;
        EXPECT_EQ(d.image->width, width);
        EXPECT_EQ(d.image->height, height);
        EXPECT_EQ(d.image->bits, 32);
        EXPECT_EQ(d.image->pitch, 4 * width);
        for (int r = 0; r < height; ++r)
            for (int c = 0; c < width; ++c)
                EXPECT_EQ(d.image->pixels[r * width + c], FileWord(height - 1 - r, c))
                    << "height " << height << " row " << r << " column " << c;
    }
}

TEST(DecodeImage, PixelBytesAreBlueGreenRedAlpha) {
    Bytes file = MakeTga(2, 1, {});
    // Blue 00, green 00, red FF, alpha 00 should read as 0x00FF0000; 33, 22, 11, 44 should read as
    // 0x44112233.
    const unsigned char bytes[] = {0x00, 0x00, 0xFF, 0x00, 0x33, 0x22, 0x11, 0x44};
    file.insert(file.end(), bytes, bytes + sizeof bytes);
    Decoded d(file);
    ASSERT_NE(d.image, nullptr);
    EXPECT_EQ(d.image->pixels[0], 0x00FF0000u);
    EXPECT_EQ(d.image->pixels[1], 0x44112233u);
}

TEST(DecodeImage, IgnoresBytesBehindThePixels) {
    const Bytes plain = Numbered(4, 3);
    Bytes withFooter = plain;
    const Bytes footer(495, 0xEE); // extension area and the like
    withFooter.insert(withFooter.end(), footer.begin(), footer.end());
    const char signature[] = "TRUEVISION-XFILE.";
    withFooter.insert(withFooter.end(), signature, signature + sizeof signature);
    Decoded a(plain), b(withFooter);
    ASSERT_NE(a.image, nullptr);
    ASSERT_NE(b.image, nullptr);
    // 4 columns × 3 rows × 4 bytes: every pixel of both decodes.
    EXPECT_EQ(std::memcmp(a.image->pixels, b.image->pixels, 4 * 4 * 3), 0);
}

TEST(DecodeImage, RefusesWhatItDoesNotUnderstand) {
    struct Case {
        const char* name;
        int offset; // header byte to change, -1 for none
        unsigned char value;
        int trim; // bytes cut off the end
    };
    // A 4 × 3 file is 18 + 48 = 66 bytes, so trimming 48 leaves only the header and trimming 49
    // leaves 17 bytes, one short of it.
    const Case cases[] = {
        {"identification field", 0, 4, 0},
        {"colour map", 1, 1, 0},
        {"colour-mapped image", 2, 1, 0},
        {"run-length encoded", 2, 10, 0},
        {"grey scale", 2, 3, 0},
        {"no image data", 2, 0, 0},
        {"24 bits", 16, 24, 0},
        {"16 bits", 16, 16, 0},
        {"top-left origin", 17, 0x28, 0},
        {"right-to-left", 17, 0x18, 0},
        {"zero width", 12, 0, 0},
        {"zero height", 14, 0, 0},
        {"one byte short", -1, 0, 1},
        {"pixels missing", -1, 0, 4 * 4 * 3},
        {"header only in part", -1, 0, 4 * 4 * 3 + 1},
    };
    for (const Case& c : cases) {
        Bytes file = Numbered(4, 3);
        if (c.offset >= 0)
            file[static_cast<size_t>(c.offset)] = c.value;
        file.resize(file.size() - static_cast<size_t>(c.trim));
        Decoded d(file);
        EXPECT_EQ(d.image, nullptr) << c.name;
    }
}

TEST(DecodeImage, RefusesAHugeHeaderWithoutItsPixels) {
    // The header claims 65535 × 65535 pixels but only three words follow, so the decoder must
    // refuse on size instead of reading or allocating for the claim.
    Bytes file = MakeTga(0xFFFF, 0xFFFF, {1, 2, 3});
    Decoded d(file);
    EXPECT_EQ(d.image, nullptr);
    EXPECT_EQ(DecodeImage(nullptr, 0), nullptr);
    // Seventeen bytes is one short of the header.
    EXPECT_EQ(DecodeImage(file.data(), 17), nullptr);
}

TEST(ImageResource, EveryPictureDecodesWithItsSize) {
    struct Picture {
        int id;
        int32_t width, height;
    };
    const Picture pictures[] = {
        {135, 16, 16}, {136, 16, 16}, {137, 49, 48}, {139, 320, 240}, {140, 16, 16}, {141, 16, 16},
        {142, 16, 16}, {143, 16, 16}, {144, 16, 16}, {145, 10, 8},    {146, 16, 16}, {147, 162, 10},
    };
    for (const Picture& p : pictures) {
        // Each image must be given back with ReleaseImage.
        TImage* image = LoadImageResource(p.id);
        ASSERT_NE(image, nullptr) << p.id;
        EXPECT_EQ(image->width, p.width) << p.id;
        EXPECT_EQ(image->height, p.height) << p.id;
        EXPECT_EQ(image->bits, 32) << p.id;
        EXPECT_EQ(image->pitch, 4 * p.width) << p.id;
        ReleaseImage(image);
    }
}

TEST(ImageResource, UnknownIdGivesNothing) {
    EXPECT_EQ(LoadImageResource(9999), nullptr);
    EXPECT_EQ(LoadImageResource(102), nullptr); // an icon, not RCDATA
    EXPECT_EQ(LoadImagePixels(9999), nullptr);
    ReleaseImage(nullptr);
}

TEST(ImageResource, LoadImagePixelsHandsOverTheSameBlock) {
    TImage* image = LoadImageResource(137);
    uint32_t* pixels = LoadImagePixels(137);
    ASSERT_NE(image, nullptr);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(std::memcmp(image->pixels, pixels, static_cast<size_t>(image->pitch * image->height)),
              0);
    // The pixel block belongs to the caller and is freed with std::free, separately from the
    // image.
    std::free(pixels);
    ReleaseImage(image);
}

} // namespace
