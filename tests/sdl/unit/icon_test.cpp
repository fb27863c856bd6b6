/*
 * Checks how program icons are decoded from TGA bytes and loaded from the program's embedded
 * resources. Tga builds a small uncompressed picture in memory and PixelAt reads one pixel back
 * from the SDL surface that DecodeIconTga returns, so each test compares rows of the file with
 * rows of the picture. The last test goes through LoadProgramIcon and SdlIconSurface and checks
 * the result against the raw resource bytes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/resources.h"
#include "platform/sdl/sdl_backend.h"

namespace {

// A 2 × 2 TGA: header, then rows bottom-up (unless the descriptor says top-down), each pixel
// blue, green, red, alpha.
std::vector<unsigned char> Tga(unsigned char descriptor, unsigned char bitsPerPixel = 32,
                               unsigned char imageType = 2) {
    // Eighteen header bytes, then four pixels of four bytes each; header fields not set below stay
    // zero, so there is no ID field and no colour map.
    std::vector<unsigned char> bytes(18 + 16, 0);
    bytes[2] = imageType;
    // Width and height are each 2, in the low byte of their little-endian 16-bit fields; zeroing
    // byte 12 gives the zero-width picture refused below.
    bytes[12] = 2;
    bytes[14] = 2;
    bytes[16] = bitsPerPixel;
    bytes[17] = descriptor;
    const unsigned char pixels[] = {
        0x01, 0x02, 0x03, 0x80, 0x11, 0x12, 0x13, 0x00, // first row in the file
        0x21, 0x22, 0x23, 0xFF, 0x31, 0x32, 0x33, 0x40, // second row
    };
    std::memcpy(bytes.data() + 18, pixels, sizeof pixels);
    return bytes;
}

// The four bytes of pixel (x, y) of a decoded surface, top-down.
std::vector<unsigned char> PixelAt(SDL_Surface* surface, int x, int y) {
    // Rows start pitch bytes apart, which can be more than width × 4, while pixels within a row
    // are read as packed four-byte groups.
    const auto* row = static_cast<const unsigned char*>(surface->pixels) + y * surface->pitch;
    return {row + x * 4, row + x * 4 + 4};
}

TEST(SdlIcon, BottomUpPictureIsTurnedTopDownKeepingItsBytes) {
    const std::vector<unsigned char> tga = Tga(0x08);
    SdlSurfacePtr surface = DecodeIconTga(tga.data(), tga.size());
    ASSERT_TRUE(surface);
    EXPECT_EQ(surface->w, 2);
    EXPECT_EQ(surface->h, 2);
    EXPECT_EQ(surface->format->format, SDL_PIXELFORMAT_BGRA32);
    // The file's first row is the picture's bottom row; alpha is kept as it is.
    EXPECT_EQ(PixelAt(surface.get(), 0, 1), (std::vector<unsigned char>{1, 2, 3, 0x80}));
    EXPECT_EQ(PixelAt(surface.get(), 1, 1), (std::vector<unsigned char>{0x11, 0x12, 0x13, 0}));
    EXPECT_EQ(PixelAt(surface.get(), 0, 0), (std::vector<unsigned char>{0x21, 0x22, 0x23, 0xFF}));
}

TEST(SdlIcon, TopDownPictureKeepsItsRowsAndNoAlphaBitsMeansOpaque) {
    const std::vector<unsigned char> tga = Tga(0x20);
    SdlSurfacePtr surface = DecodeIconTga(tga.data(), tga.size());
    ASSERT_TRUE(surface);
    EXPECT_EQ(PixelAt(surface.get(), 0, 0), (std::vector<unsigned char>{1, 2, 3, 0xFF}));
    EXPECT_EQ(PixelAt(surface.get(), 1, 0), (std::vector<unsigned char>{0x11, 0x12, 0x13, 0xFF}));
}

TEST(SdlIcon, PicturesItCannotReadAreRefused) {
    const std::vector<unsigned char> good = Tga(0x08);
    EXPECT_FALSE(DecodeIconTga(nullptr, 0));
    EXPECT_FALSE(DecodeIconTga(good.data(), 17));
    // The whole header is there but the last pixel byte is not, so this refusal comes from the
    // pixel data being short.
    EXPECT_FALSE(DecodeIconTga(good.data(), good.size() - 1)); // one byte short
    const std::vector<unsigned char> rle = Tga(0x08, 32, 10);
    EXPECT_FALSE(DecodeIconTga(rle.data(), rle.size()));
    const std::vector<unsigned char> deep24 = Tga(0x00, 24);
    EXPECT_FALSE(DecodeIconTga(deep24.data(), deep24.size()));
    std::vector<unsigned char> mapped = good;
    mapped[1] = 1;
    EXPECT_FALSE(DecodeIconTga(mapped.data(), mapped.size()));
    std::vector<unsigned char> empty = good;
    empty[12] = 0;
    EXPECT_FALSE(DecodeIconTga(empty.data(), empty.size()));
}

TEST(SdlIcon, ProgramIconIsTheEmbedded32By32Picture) {
    const IconHandle icon = LoadProgramIcon(GetProgramModule(), 102);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(LoadProgramIcon(GetProgramModule(), 102), icon); // loaded once, shared
    SDL_Surface* surface = SdlIconSurface(icon);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->w, 32);
    EXPECT_EQ(surface->h, 32);
    // The file's last row is the icon's top row.
    const ResourceBytes resource = FindResourceBytes(102, RT_GROUP_ICON);
    ASSERT_GE(resource.size, 18u + 32 * 32 * 4);
    // Skipping the header and 31 rows of 32 × 4 bytes reaches the file's last row, which must
    // equal the surface's first row.
    const unsigned char* topRowInFile = resource.data + 18 + 31 * 32 * 4;
    EXPECT_EQ(std::memcmp(surface->pixels, topRowInFile, 32 * 4), 0);

    EXPECT_EQ(LoadProgramIcon(GetProgramModule(), 999), nullptr);
    EXPECT_EQ(LoadProgramIcon(nullptr, 102), nullptr);
}

} // namespace
