#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "display/display.h"
#include "gfx/font.h"
#include "platform/null/null_platform.h"
#include "platform/text.h"
#include "platform/windows.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr std::uint32_t kBackground = 0x00123456;
const char* const kLoading = "Loading, Please wait...";

class FontTest : public ::testing::Test {
  protected:
    // The run switches smoothing off: glyphs are pure white.
    void SetUp() override {
        NullReset();
        SetFontSmoothing(0);
    }
    void TearDown() override { NullReset(); }
};

// A picture of `width` x `height` words where only the changed pixels count: the scratch
// rectangle's ink as the text service renders it, placed at (x, y).
struct Ink {
    int x;
    int y;
    int width;
    int height;
    std::vector<std::uint32_t> pixels;
};

Ink RenderReference(const TFont& font, const char* text, int bufferWidth, int bufferHeight, int x,
                    int y) {
    Ink ink{x, y, bufferWidth, bufferHeight,
            std::vector<std::uint32_t>(bufferWidth * bufferHeight)};
    EXPECT_TRUE(RenderPlatformText(font.font, text, static_cast<int>(std::strlen(text)),
                                   ink.pixels.data(), bufferWidth, bufferHeight));
    return ink;
}

TEST_F(FontTest, ConstructorKeepsItsArgumentsAndMakesTheFont) {
    TDisplay display(kWidth, kHeight);
    TFont font(&display, "Arial", 8, 1, 0, 0);
    EXPECT_EQ(font.display, &display);
    EXPECT_EQ(font.scratch, nullptr);
    EXPECT_STREQ(font.faceName, "Arial");
    EXPECT_EQ(font.pointSize, 8);
    EXPECT_EQ(font.bold, 1);
    EXPECT_EQ(font.italic, 0);
    EXPECT_EQ(font.underline, 0);
    ASSERT_NE(font.font, nullptr);
    // The loading line's layout depends on Arial's advance widths.
    EXPECT_STREQ(PlatformFontFamily(font.font), "Liberation Sans");
}

TEST_F(FontTest, OverlongFaceNameIsCutAt255Characters) {
    const std::string name(300, 'A');
    TFont font(nullptr, name.c_str(), 8, 0, 0, 0);
    EXPECT_EQ(std::strlen(font.faceName), 255u);
    EXPECT_EQ(std::string(font.faceName), name.substr(0, 255));
}

TEST_F(FontTest, MeasuresTheLoadingLine) {
    TFont font(nullptr, "Arial", 8, 1, 0, 0); // 8 points at 96 dpi: an 11-pixel em
    EXPECT_EQ(font.TextWidth(kLoading), 121);
    EXPECT_EQ(font.TextHeight(kLoading), 13);
    EXPECT_EQ(font.TextWidth(""), 0);
    EXPECT_EQ(font.TextHeight(""), 13);
}

TEST_F(FontTest, DrawStringCopiesTheInkAndKeepsEverythingElse) {
    TFont font(nullptr, "Arial", 8, 1, 0, 0);
    std::vector<std::uint32_t> dest(kWidth * kHeight, kBackground);
    font.DrawString(dest.data(), kWidth, kHeight, kLoading, 100, 50);
    EXPECT_EQ(font.scratch, nullptr);

    // 121 pixels wide -> a 122 x 15 scratch rectangle at (100, 50).
    const Ink ink = RenderReference(font, kLoading, 122, 15, 100, 50);
    int inked = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            std::uint32_t expected = kBackground;
            if (x >= ink.x && x < ink.x + ink.width && y >= ink.y && y < ink.y + ink.height) {
                const std::uint32_t p = ink.pixels[(y - ink.y) * ink.width + (x - ink.x)];
                if (p != 0) {
                    expected = p;
                    ++inked;
                }
            }
            ASSERT_EQ(dest[y * kWidth + x], expected) << x << "," << y;
        }
    }
    EXPECT_GT(inked, 100);
    // Where the scratch buffer stays black the destination keeps its pixels: the top two rows
    // and the left column of the rectangle.
    for (int x = 100; x < 222; ++x) {
        EXPECT_EQ(dest[50 * kWidth + x], kBackground);
        EXPECT_EQ(dest[51 * kWidth + x], kBackground);
    }
    for (int y = 50; y < 65; ++y)
        EXPECT_EQ(dest[y * kWidth + 100], kBackground);

    // The height passed only clips: one that just holds the rectangle changes nothing.
    std::vector<std::uint32_t> shorter(kWidth * 65, kBackground);
    font.DrawString(shorter.data(), kWidth, 65, kLoading, 100, 50);
    EXPECT_TRUE(std::equal(shorter.begin(), shorter.end(), dest.begin()));
}

// The right-most column of the destination that the draw changed, relative to x.
int LastInkedColumn(const std::vector<std::uint32_t>& dest, int x) {
    int last = -1;
    for (int y = 0; y < kHeight; ++y)
        for (int c = 0; c < kWidth; ++c)
            if (dest[y * kWidth + c] != kBackground)
                last = std::max(last, c - x);
    return last;
}

struct WidthCase {
    const char* text;
    int width;         // measured
    int unclippedLast; // right-most ink column when the buffer is wide enough
    int lastInDest;    // right-most ink column that can land: bufW - 1
};

TEST_F(FontTest, ScratchWidthIsTheSmallestEvenNumberAboveTheTextWidth) {
    // Italic glyphs lean past their advance, so the buffer's right edge shows in the result.
    TFont font(nullptr, "Arial", 8, 1, 1, 0);
    const WidthCase cases[] = {
        {"1f", 10, 11, 11}, // 12 columns: the lean lands in the last one
        {"Yf", 11, 12, 11}, // also 12 columns: the lean past it is cut
    };
    for (const WidthCase& c : cases) {
        ASSERT_EQ(font.TextWidth(c.text), c.width) << c.text;
        const Ink wide = RenderReference(font, c.text, 40, 15, 0, 0);
        int unclippedLast = -1;
        for (int y = 0; y < 15; ++y)
            for (int x = 0; x < 40; ++x)
                if (wide.pixels[y * 40 + x] != 0)
                    unclippedLast = std::max(unclippedLast, x);
        ASSERT_EQ(unclippedLast, c.unclippedLast) << c.text;

        std::vector<std::uint32_t> dest(kWidth * kHeight, kBackground);
        font.DrawString(dest.data(), kWidth, kHeight, c.text, 20, 20);
        EXPECT_EQ(LastInkedColumn(dest, 20), c.lastInDest) << c.text;
    }
}

TEST_F(FontTest, ScratchHeightLeavesRoomForDescenders) {
    TFont font(nullptr, "Arial", 8, 1, 0, 0);
    ASSERT_EQ(font.TextHeight("j"), 13);
    std::vector<std::uint32_t> dest(kWidth * kHeight, kBackground);
    font.DrawString(dest.data(), kWidth, kHeight, "j", 10, 30);
    int lastRow = -1;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (dest[y * kWidth + x] != kBackground)
                lastRow = y - 30;
    EXPECT_EQ(lastRow, 14); // the 15th and last row of the scratch rectangle
}

TEST_F(FontTest, EmptyStringDrawsNothing) {
    TFont font(nullptr, "Arial", 8, 1, 0, 0);
    std::vector<std::uint32_t> dest(kWidth * kHeight, kBackground);
    font.DrawString(dest.data(), kWidth, kHeight, "", 0, 0);
    EXPECT_EQ(dest, std::vector<std::uint32_t>(kWidth * kHeight, kBackground));
}

struct ClipCase {
    const char* name;
    int x;
    int y;
};

// The destination sits inside a larger block; anything written outside it would show in the
// guard rows. A clipped draw must give exactly the crop of the same draw on a larger canvas.
TEST_F(FontTest, DrawStringClipsAtEveryEdge) {
    TFont font(nullptr, "Arial", 8, 1, 0, 0);
    const ClipCase cases[] = {
        {"left", -40, 100},
        {"right", 250, 100},
        {"top", 100, -7},
        {"bottom", 100, 230},
        {"top left", -60, -5},
        {"bottom right", 270, 232},
        {"right edge, inside", 198, 100},
        {"outside left", -200, 0},
        {"outside below", 0, 240},
        {"one column past", 199, 100},
        {"bottom edge, inside", 0, 225},
        {"one row past", 0, 226},
        {"far away", INT_MAX, INT_MIN},
    };
    constexpr int kGuardRows = 20;
    constexpr int kMargin = 200;
    constexpr int kCanvasWidth = kWidth + 2 * kMargin;
    constexpr int kCanvasHeight = kHeight + 2 * kMargin;
    for (const ClipCase& c : cases) {
        std::vector<std::uint32_t> block((kHeight + 2 * kGuardRows) * kWidth, kBackground);
        std::uint32_t* dest = block.data() + kGuardRows * kWidth;
        font.DrawString(dest, kWidth, kHeight, kLoading, c.x, c.y);

        std::vector<std::uint32_t> canvas(kCanvasWidth * kCanvasHeight, kBackground);
        const bool onCanvas = c.x > -kMargin && c.x < kWidth && c.y > -kMargin && c.y < kHeight;
        if (onCanvas)
            font.DrawString(canvas.data(), kCanvasWidth, kCanvasHeight, kLoading, c.x + kMargin,
                            c.y + kMargin);
        for (int y = -kGuardRows; y < kHeight + kGuardRows; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const bool inside = y >= 0 && y < kHeight;
                const std::uint32_t expected =
                    inside ? canvas[(y + kMargin) * kCanvasWidth + x + kMargin] : kBackground;
                ASSERT_EQ(dest[y * kWidth + x], expected) << c.name << " at " << x << "," << y;
            }
        }
    }
}

TEST_F(FontTest, DestinationWithoutRoomIsLeftAlone) {
    TFont font(nullptr, "Arial", 8, 1, 0, 0);
    std::vector<std::uint32_t> dest(kWidth * kHeight, kBackground);
    font.DrawString(dest.data(), 0, kHeight, kLoading, 0, 0);
    font.DrawString(dest.data(), -kWidth, kHeight, kLoading, 0, 0);
    font.DrawString(dest.data(), kWidth, 0, kLoading, 0, 0);
    font.DrawString(nullptr, kWidth, kHeight, kLoading, 0, 0);
    EXPECT_EQ(dest, std::vector<std::uint32_t>(kWidth * kHeight, kBackground));
    EXPECT_EQ(font.scratch, nullptr);
}

TEST_F(FontTest, UnmeasurableTextLeavesTheDestinationUntouched) {
    TFont font(nullptr, "Arial", 8, 1, 0, 0);
    DeletePlatformFont(font.font);
    font.font = nullptr; // no face: nothing can be measured or rendered
    EXPECT_EQ(font.TextWidth(kLoading), -1);
    EXPECT_EQ(font.TextHeight(kLoading), -1);
    std::vector<std::uint32_t> dest(kWidth * kHeight, kBackground);
    font.DrawString(dest.data(), kWidth, kHeight, kLoading, 10, 10);
    EXPECT_EQ(dest, std::vector<std::uint32_t>(kWidth * kHeight, kBackground));
    EXPECT_EQ(font.scratch, nullptr);
}

} // namespace
