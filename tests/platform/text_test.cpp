// The text service: fonts found through fontconfig, strings measured and rendered by FreeType
// the way the game's text renderer needs them.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/clock.h"
#include "platform/text.h"
#include "platform/windows.h"

namespace {

constexpr const char* kLoading = "Loading, Please wait...";
constexpr const char* kDebugLine = "duNNor wiFFle debuGGer: 1-8 ? 8 | 0 - 9 | 0 | 0 | 1 ";
constexpr std::uint32_t kCanary = 0xDEADBEEF;
// The guard words start as kCanary, and GuardsIntact reports a stray write only if it lands within
// these 64 words before or after the pixels; a write farther out goes unseen.
constexpr int kGuardWords = 64;

// A buffer with canary words on both sides, to catch any write outside it.
struct GuardedBuffer {
    int width;
    int height;
    std::vector<std::uint32_t> words;

    // Every word starts as kCanary, then the middle w*h words get the fill. For example, a 9 by 7
    // buffer holds 63 pixels in a vector of 191 words, with the pixels at indices 64 to 126.
    GuardedBuffer(int w, int h, std::uint32_t fill = 0)
        : width(w), height(h), words(static_cast<std::size_t>(w) * h + 2 * kGuardWords, kCanary) {
        std::fill(words.begin() + kGuardWords, words.end() - kGuardWords, fill);
    }
    // The renderer receives this pointer with width as the row stride, so row y starts width*y
    // words after it.
    std::uint32_t* pixels() { return words.data() + kGuardWords; }
    // No bounds check is made: x must be in [0, width) and y in [0, height), or the result is a
    // guard word or out of range.
    std::uint32_t at(int x, int y) const { return words[kGuardWords + y * width + x]; }
    // Guard i of the leading block and guard i of the trailing block, counted from the far end,
    // are checked together.
    bool GuardsIntact() const {
        for (int i = 0; i < kGuardWords; ++i)
            if (words[i] != kCanary || words[words.size() - 1 - i] != kCanary)
                return false;
        return true;
    }
};

// The game's font: "Arial", 8 points at the screen's dots per inch, bold.
class TextService : public ::testing::Test {
  protected:
    // Smoothing is off by default here so that pixels come out pure black or white; TearDown sets
    // it back to 1 because the setting outlasts each test.
    void SetUp() override {
        SetFontSmoothing(0);
        // A negative height asks for 8 points at the screen's dots per inch: -MulDiv(8, 96, 72)
        // gives -11 at 96 dpi. A weight of 700 is bold.
        font = CreatePlatformFont("Arial", -MulDiv(8, ScreenDotsPerInch(), 72), 700, 0, 0);
        ASSERT_NE(font, nullptr);
    }
    void TearDown() override {
        DeletePlatformFont(font);
        SetFontSmoothing(1);
    }

    // Renders `text` into a buffer with room to spare around its cell at (1, 2); the cell's
    // size is left in cellWidth and cellHeight.
    GuardedBuffer RenderInCell(const char* text) {
        EXPECT_TRUE(MeasurePlatformText(font, text, static_cast<int>(std::strlen(text)), &cellWidth,
                                        &cellHeight));
        // The fill is not black, so tests requiring every pixel to be black, white or grey also
        // show that rendering writes every pixel of the buffer, not only the glyphs.
        GuardedBuffer buffer(cellWidth + 8, cellHeight + 8, 0x123456);
        EXPECT_TRUE(RenderPlatformText(font, text, static_cast<int>(std::strlen(text)),
                                       buffer.pixels(), buffer.width, buffer.height));
        // The guards are checked right after rendering, before any caller looks at the pixels.
        EXPECT_TRUE(buffer.GuardsIntact());
        return buffer;
    }

    FontHandle font = nullptr;
    int cellWidth = 0;
    int cellHeight = 0;
};

TEST_F(TextService, ArialResolvesToAMetricCompatibleFace) {
    EXPECT_EQ(ScreenDotsPerInch(), 96);
    EXPECT_EQ(MulDiv(8, ScreenDotsPerInch(), 72), 11);
    EXPECT_STREQ(PlatformFontFamily(font), "Liberation Sans");
}

TEST_F(TextService, LoadingLineMeasures121By13) {
    int width = 0, height = 0;
    ASSERT_TRUE(MeasurePlatformText(font, kLoading, static_cast<int>(std::strlen(kLoading)), &width,
                                    &height));
    EXPECT_EQ(width, 121);
    EXPECT_EQ(height, 13);

    // The measure does not depend on smoothing, nor on what was measured or drawn before.
    SetFontSmoothing(1);
    RenderInCell(kDebugLine);
    int again = 0;
    ASSERT_TRUE(MeasurePlatformText(font, kLoading, static_cast<int>(std::strlen(kLoading)), &again,
                                    nullptr));
    EXPECT_EQ(again, 121);

    // An empty string still measures one line high: width 0, height 13.
    ASSERT_TRUE(MeasurePlatformText(font, "", 0, &width, &height));
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 13);
    // A length shorter than the string measures only its first 7 bytes, so no terminating zero is
    // needed.
    ASSERT_TRUE(MeasurePlatformText(font, kLoading, 7, &width, nullptr)); // "Loading"
    EXPECT_LT(width, 121);
    EXPECT_GT(width, 0);
}

TEST_F(TextService, WithoutSmoothingGlyphsArePureWhiteInsideTheirCell) {
    const GuardedBuffer buffer = RenderInCell(kDebugLine);
    int white = 0;
    for (int y = 0; y < buffer.height; ++y) {
        for (int x = 0; x < buffer.width; ++x) {
            const std::uint32_t pixel = buffer.at(x, y);
            ASSERT_TRUE(pixel == 0 || pixel == 0xFFFFFF) << x << "," << y << " " << pixel;
            if (pixel != 0) {
                ++white;
                // The glyphs stay inside the cell at (1, 2), whose size is the measured one:
                // the top two rows and the left column stay black.
                EXPECT_GE(x, 1);
                EXPECT_GE(y, 2);
                EXPECT_LT(x, 1 + cellWidth);
                EXPECT_LT(y, 2 + cellHeight);
            }
        }
    }
    // Requiring more than 100 white pixels makes a blank render fail, not pass vacuously.
    EXPECT_GT(white, 100);
}

TEST_F(TextService, WithSmoothingGlyphsHaveGreyLevels) {
    SetFontSmoothing(1);
    const GuardedBuffer buffer = RenderInCell(kDebugLine);
    int grey = 0;
    for (int y = 0; y < buffer.height; ++y) {
        for (int x = 0; x < buffer.width; ++x) {
            const std::uint32_t pixel = buffer.at(x, y);
            const std::uint32_t level = pixel & 0xFF;
            // A smoothed pixel carries the same level in red, green and blue. For example, level
            // 0x80 must read 0x808080.
            ASSERT_EQ(pixel, level << 16 | level << 8 | level) << x << "," << y;
            if (pixel != 0) {
                EXPECT_GE(x, 1);
                EXPECT_GE(y, 2);
                EXPECT_LT(x, 1 + cellWidth);
                EXPECT_LT(y, 2 + cellHeight);
            }
            if (pixel != 0 && pixel != 0xFFFFFF)
                ++grey;
        }
    }
    EXPECT_GT(grey, 0);
}

TEST_F(TextService, RenderingIsTheSameWhateverCameBefore) {
    const GuardedBuffer first = RenderInCell(kLoading);
    SetFontSmoothing(1);
    RenderInCell(kLoading);
    // This font differs from the fixture's in height, weight, italic and underline, so any state
    // it leaves behind in the service would show up in the comparison below.
    FontHandle other = CreatePlatformFont("Arial", -20, 0, 1, 1);
    ASSERT_NE(other, nullptr);
    GuardedBuffer scratch(300, 40);
    ASSERT_TRUE(RenderPlatformText(other, kLoading, static_cast<int>(std::strlen(kLoading)),
                                   scratch.pixels(), scratch.width, scratch.height));
    DeletePlatformFont(other);
    SetFontSmoothing(0);
    // The whole word vectors are compared, guards included, so the later render must match the
    // first pixel for pixel.
    EXPECT_EQ(RenderInCell(kLoading).words, first.words);
}

TEST_F(TextService, NothingIsWrittenOutsideASmallBuffer) {
    // A buffer far smaller than the text: the glyphs are cut at its edges.
    for (int smoothing = 0; smoothing < 2; ++smoothing) {
        SetFontSmoothing(smoothing);
        // This 9 by 7 buffer is far smaller than the debug line, so the glyphs must be clipped at
        // its right and bottom edges.
        GuardedBuffer buffer(9, 7);
        ASSERT_TRUE(RenderPlatformText(font, kDebugLine, static_cast<int>(std::strlen(kDebugLine)),
                                       buffer.pixels(), buffer.width, buffer.height));
        EXPECT_TRUE(buffer.GuardsIntact());
        int lit = 0;
        for (int i = 0; i < buffer.width * buffer.height; ++i)
            lit += buffer.pixels()[i] != 0;
        EXPECT_GT(lit, 0);
    }
}

// Each call breaks one precondition: a null font, a null buffer, a zero width, a negative length,
// or null text with a nonzero length.
TEST_F(TextService, RefusedCallsLeaveTheBufferUntouched) {
    GuardedBuffer buffer(40, 20, 0x777777);
    const std::vector<std::uint32_t> before = buffer.words;
    EXPECT_FALSE(RenderPlatformText(nullptr, kLoading, 7, buffer.pixels(), 40, 20));
    EXPECT_FALSE(RenderPlatformText(font, kLoading, 7, nullptr, 40, 20));
    EXPECT_FALSE(RenderPlatformText(font, kLoading, 7, buffer.pixels(), 0, 20));
    EXPECT_FALSE(RenderPlatformText(font, kLoading, -1, buffer.pixels(), 40, 20));
    EXPECT_FALSE(RenderPlatformText(font, nullptr, 3, buffer.pixels(), 40, 20));
    EXPECT_EQ(buffer.words, before);

    int width = 5;
    EXPECT_FALSE(MeasurePlatformText(nullptr, kLoading, 7, &width, nullptr));
    // A handle that has been deleted is refused just like a null one, and the output width keeps
    // its old value of 5.
    FontHandle gone = CreatePlatformFont("Arial", -11, 0, 0, 0);
    DeletePlatformFont(gone);
    EXPECT_FALSE(MeasurePlatformText(gone, kLoading, 7, &width, nullptr));
    EXPECT_FALSE(RenderPlatformText(gone, kLoading, 7, buffer.pixels(), 40, 20));
    EXPECT_EQ(width, 5);
    EXPECT_EQ(buffer.words, before);
}

TEST_F(TextService, UnderlineRunsUnderTheWholeString) {
    FontHandle underlined = CreatePlatformFont("Arial", -11, 700, 0, 1);
    ASSERT_NE(underlined, nullptr);
    int width = 0, height = 0;
    ASSERT_TRUE(MeasurePlatformText(underlined, "....", 4, &width, &height));
    // The extra rows leave room for an underline drawn below the measured height.
    GuardedBuffer buffer(width + 2, height + 4);
    ASSERT_TRUE(
        RenderPlatformText(underlined, "....", 4, buffer.pixels(), buffer.width, buffer.height));
    DeletePlatformFont(underlined);
    bool fullRow = false;
    // The test looks for one row whose pixels in the cell's columns 1 to width are all white. Dots
    // alone leave gaps between them, so only an underline spanning the whole string fills such a
    // row.
    for (int y = 0; y < buffer.height && !fullRow; ++y) {
        fullRow = true;
        for (int x = 1; x < 1 + width; ++x)
            fullRow = fullRow && buffer.at(x, y) == 0xFFFFFF;
    }
    EXPECT_TRUE(fullRow);
}

} // namespace
