// The baked text service against the FreeType one it was baked from: the same faces, the
// same extents and the same pixels for every string the program draws, with smoothing on and
// off.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/common/dialog_model.h"
#include "platform/common/text_baked.h"
#include "platform/text.h"
#include "platform/windows.h"

namespace {

constexpr int kSetupDialogId = 105;

LRESULT IgnoreEverything(WindowHandle, std::uint32_t, WPARAM, LPARAM) {
    return 0;
}

int GameFontHeight() {
    return -MulDiv(8, ScreenDotsPerInch(), 72);
}

// Every string the program draws: the loading line, debug lines with numbers of every shape,
// the start-up dialog's caption and control texts (with the mode texts its procedure sets),
// every printable character in one run, and every byte alone.
std::vector<std::string> DrawnStrings() {
    std::vector<std::string> strings = {"Loading, Please wait...",
                                        "duNNor wiFFle debuGGer: 1-8 ? 8 | 0 - 9 | 0 | 0 | 1 "};
    const int values[][8] = {{150, 200, 208, 9, 12, 0, 1, 0},
                             {-3, -40, 0, -1, 14, 7, -1, 1},
                             {304, 224, 1000, 19, 13, 23, 0, 0},
                             {-2147483647 - 1, 2147483647, -77, 5, 6, 8, 1, 1}};
    for (const int* v : values) {
        char line[160];
        std::snprintf(line, sizeof line,
                      "duNNor wiFFle debuGGer: %d-%d ? %d | %d - %d | %d | %d | %d ", v[0], v[1],
                      v[2], v[3], v[4], v[5], v[6], v[7]);
        strings.push_back(line);
    }
    DialogModel model;
    if (LoadDialogModel(kSetupDialogId, IgnoreEverything, &model)) {
        strings.push_back(model.caption);
        for (const DialogControl& control : model.controls)
            strings.push_back(control.text);
    }
    for (const char* mode : {"320x240x16", "320x240x24", "320x240x32", "X"})
        strings.push_back(mode);
    std::string ascii;
    for (char c = 32; c < 127; ++c)
        ascii += c;
    strings.push_back(ascii);
    for (int c = 0; c < 256; ++c)
        strings.push_back(std::string(1, static_cast<char>(c)));
    return strings;
}

class BakedText : public ::testing::Test {
  protected:
    void TearDown() override { SetFontSmoothing(1); }
};

TEST_F(BakedText, EveryRequestResolvesToTheFaceFreeTypeGives) {
    ASSERT_GT(kBakedRequestCount, 0);
    for (int i = 0; i < kBakedRequestCount; ++i) {
        const BakedRequest& r = kBakedRequests[i];
        FontHandle native = CreatePlatformFont(r.face, r.height, r.weight, r.italic, 0);
        BakedFontHandle baked = BakedCreateFont(r.face, r.height, r.weight, r.italic, 0);
        EXPECT_EQ(native == nullptr, baked == nullptr) << r.face;
        if (native != nullptr && baked != nullptr) {
            EXPECT_STREQ(BakedFontFamily(baked), PlatformFontFamily(native)) << r.face;
        }
        DeletePlatformFont(native);
        BakedDeleteFont(baked);
    }
}

TEST_F(BakedText, TheProgramsFontsAreBaked) {
    BakedFontHandle game = BakedCreateFont("Arial", GameFontHeight(), 700, 0, 0);
    ASSERT_NE(game, nullptr);
    EXPECT_STREQ(BakedFontFamily(game), "Liberation Sans");
    BakedDeleteFont(game);

    // The dialog's font the way CreateDialogFont finds it natively.
    DialogModel model;
    ASSERT_TRUE(LoadDialogModel(kSetupDialogId, IgnoreEverything, &model));
    FontHandle native = CreateDialogFont(model);
    ASSERT_NE(native, nullptr);
    const std::string family = PlatformFontFamily(native);
    DeletePlatformFont(native);
    bool found = false;
    for (int i = 0; i < kBakedRequestCount && !found; ++i) {
        const BakedRequest& r = kBakedRequests[i];
        BakedFontHandle baked = BakedCreateFont(r.face, r.height, r.weight, r.italic, 0);
        found = r.height == DialogFontHeight(model) && baked != nullptr &&
                family == BakedFontFamily(baked) && family == r.face;
        BakedDeleteFont(baked);
    }
    EXPECT_TRUE(found) << family;
}

TEST_F(BakedText, FontsThatWereNotBakedAreNull) {
    EXPECT_EQ(BakedCreateFont("Arial", GameFontHeight() - 1, 700, 0, 0), nullptr);
    EXPECT_EQ(BakedCreateFont("Arial", GameFontHeight(), 400, 0, 0), nullptr);
    EXPECT_EQ(BakedCreateFont("Arial", GameFontHeight(), 700, 1, 0), nullptr);
    EXPECT_EQ(BakedCreateFont("No Such Face", GameFontHeight(), 700, 0, 0), nullptr);
    EXPECT_EQ(BakedCreateFont(nullptr, GameFontHeight(), 700, 0, 0), nullptr);

    // Face names are compared without regard to case, as fontconfig does.
    BakedFontHandle font = BakedCreateFont("aRIAL", GameFontHeight(), 700, 0, 0);
    ASSERT_NE(font, nullptr);
    int width = 0;
    int height = 0;
    EXPECT_TRUE(BakedMeasureText(font, "A", 1, &width, &height));
    BakedDeleteFont(font);
    // A deleted font is refused like any handle the service did not make.
    EXPECT_FALSE(BakedMeasureText(font, "A", 1, &width, &height));
    std::uint32_t pixel = 0x123456;
    EXPECT_FALSE(BakedRenderText(font, "A", 1, &pixel, 1, 1));
    EXPECT_EQ(pixel, 0x123456u);
    EXPECT_STREQ(BakedFontFamily(font), "");
}

// Every string in every baked font, plain and underlined, with smoothing off and on: the
// same extents, and the same pixels both in the buffer the game's text renderer gives (the
// smallest even width above the text's, two rows more than its height) and in a larger one.
TEST_F(BakedText, MeasuresAndRendersPixelForPixelAsFreeType) {
    const std::vector<std::string> strings = DrawnStrings();
    int compared = 0;
    for (int i = 0; i < kBakedRequestCount; ++i) {
        const BakedRequest& r = kBakedRequests[i];
        for (int underline = 0; underline < 2; ++underline) {
            FontHandle native = CreatePlatformFont(r.face, r.height, r.weight, r.italic, underline);
            BakedFontHandle baked =
                BakedCreateFont(r.face, r.height, r.weight, r.italic, underline);
            if (native == nullptr || baked == nullptr) {
                EXPECT_EQ(native == nullptr, baked == nullptr) << r.face;
                DeletePlatformFont(native);
                BakedDeleteFont(baked);
                continue;
            }
            for (std::uint32_t smoothing : {0u, 1u}) {
                SetFontSmoothing(smoothing);
                for (const std::string& text : strings) {
                    const int length = static_cast<int>(text.size());
                    int nativeWidth = -1, nativeHeight = -1, bakedWidth = -2, bakedHeight = -2;
                    ASSERT_TRUE(MeasurePlatformText(native, text.data(), length, &nativeWidth,
                                                    &nativeHeight));
                    ASSERT_TRUE(
                        BakedMeasureText(baked, text.data(), length, &bakedWidth, &bakedHeight));
                    ASSERT_EQ(bakedWidth, nativeWidth) << r.face << " \"" << text << "\"";
                    ASSERT_EQ(bakedHeight, nativeHeight) << r.face << " \"" << text << "\"";
                    for (int margin : {0, 12}) {
                        const int width = (nativeWidth | 1) + 1 + margin;
                        const int height = nativeHeight + 2 + margin;
                        std::vector<std::uint32_t> want(static_cast<std::size_t>(width) * height,
                                                        0x5A5A5A);
                        std::vector<std::uint32_t> got(want);
                        ASSERT_TRUE(RenderPlatformText(native, text.data(), length, want.data(),
                                                       width, height));
                        ASSERT_TRUE(
                            BakedRenderText(baked, text.data(), length, got.data(), width, height));
                        ASSERT_EQ(got, want) << r.face << " underline " << underline
                                             << " smoothing " << smoothing << " \"" << text << "\"";
                        ++compared;
                    }
                }
            }
            DeletePlatformFont(native);
            BakedDeleteFont(baked);
        }
    }
    EXPECT_GT(compared, 0);
}

} // namespace
