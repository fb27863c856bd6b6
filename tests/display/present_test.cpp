/*
 * Tests how a frame of 32-bit 0xAARRGGBB pixels reaches the screen. The row converters CopyRow32,
 * CopyRow24 and PackRow565 are checked byte by byte, both directly and through
 * TDisplay::ConvertRow, which picks one by bitsPerPixel and writes nothing for other depths.
 * Present is then driven on the null platform, which counts locks, flips and restores, keeps the
 * last flipped surface, and can fail locks or queue flip results. Present locks the back buffer,
 * converts each row, pumps messages and flips, and the tests show how each failure changes that
 * path without stopping the next frame.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "display/display.h"
#include "platform/null/null_platform.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

// bytes holds one pixel's expected output, repeated for each of the three source pixels.
struct RowCase {
    int bitsPerPixel;
    std::uint32_t pixel;
    std::vector<std::uint8_t> bytes; // one converted pixel, lowest address first
};

// Three pixels into a row with guard bytes behind: a routine writes exactly its pixels.
TEST(ConvertRowTest, EachDepthWritesItsLayoutAndNothingMore) {
    // For 16 bits, 0x00FF8040 packs R 0xFF>>3 = 0x1F into bits 11-15, G 0x80>>2 = 0x20 into bits
    // 5-10 and B 0x40>>3 = 0x08 into bits 0-4; that gives 0xFC08, stored low byte first as 08 FC.
    const RowCase cases[] = {
        {32, 0x00FF8040, {0x40, 0x80, 0xFF, 0x00}},
        {32, 0xAB123456, {0x56, 0x34, 0x12, 0xAB}}, // the top byte reaches the screen only here
        {24, 0x00FF8040, {0x40, 0x80, 0xFF}},
        {24, 0xAB123456, {0x56, 0x34, 0x12}},
        {16, 0x00FF8040, {0x08, 0xFC}},
        {16, 0x00FFFFFF, {0xFF, 0xFF}},
        {16, 0x00070307, {0x00, 0x00}}, // every channel below one step: truncated, not rounded
        {16, 0xFF0000FF, {0x1F, 0x00}},
    };
    for (const RowCase& c : cases) {
        // A display three pixels wide makes ConvertRow convert exactly three pixels.
        TDisplay display(3, 1);
        display.bitsPerPixel = c.bitsPerPixel;
        const std::uint32_t source[3] = {c.pixel, c.pixel, c.pixel};
        // Eight guard bytes of 0xEE follow the three pixels, and any write past the row would show
        // up as a changed guard byte.
        std::vector<std::uint8_t> row(3 * c.bytes.size() + 8, 0xEE);
        display.ConvertRow(row.data(), source);
        for (std::size_t i = 0; i < row.size(); ++i) {
            const std::uint8_t expected =
                i < 3 * c.bytes.size() ? c.bytes[i % c.bytes.size()] : 0xEE;
            EXPECT_EQ(row[i], expected) << c.bitsPerPixel << " bits, 0x" << std::hex << c.pixel
                                        << ", byte " << std::dec << i;
        }
    }
}

// Rows of every length up to a few blocks of the wide paths, with every byte of the pixels
// varying and the row starting at an odd address: each pixel converts on its own, and nothing
// is written past the row.
TEST(ConvertRowTest, RowsOfAnyLengthConvertPixelByPixel) {
    // A fixed seed drives a linear congruential step, so the 70 pixels are the same on every run
    // and vary in all four bytes.
    std::uint32_t state = 12345;
    std::vector<std::uint32_t> source(70);
    for (std::uint32_t& pixel : source) {
        state = state * 1664525u + 1013904223u;
        pixel = state;
    }
    struct Depth {
        int bytes;
        void (*convert)(void*, const std::uint32_t*, std::int32_t);
    };
    // The converters are called directly with a pixel count, which TDisplay does not take.
    for (const Depth depth : {Depth{4, CopyRow32}, Depth{3, CopyRow24}, Depth{2, PackRow565}}) {
        for (int count = 0; count <= static_cast<int>(source.size()); ++count) {
            // The leading byte puts the row at an odd address and, like the trailing eight, must
            // stay 0xEE.
            std::vector<std::uint8_t> row(1 + depth.bytes * count + 8, 0xEE);
            depth.convert(row.data() + 1, source.data(), count);
            std::vector<std::uint8_t> expected(row.size(), 0xEE);
            for (int i = 0; i < count; ++i) {
                const std::uint32_t p = source[i];
                // This is the reference 5-6-5 packing: the top five bits of red and blue and the
                // top six of green, with low bits truncated.
                const std::uint32_t packed565 =
                    ((p >> 16) & 0xF8) << 8 | ((p >> 8) & 0xFC) << 3 | (p & 0xFF) >> 3;
                const std::uint32_t word = depth.bytes == 2 ? packed565 : p;
                for (int k = 0; k < depth.bytes; ++k)
                    expected[1 + depth.bytes * i + k] = static_cast<std::uint8_t>(word >> (8 * k));
            }
            EXPECT_EQ(row, expected) << depth.bytes * 8 << " bits, " << count << " pixels";
        }
    }
}

// ConvertRow knows no 8-bit layout, so the row keeps every guard byte.
TEST(ConvertRowTest, UnknownDepthWritesNothing) {
    TDisplay display(3, 1);
    display.bitsPerPixel = 8;
    const std::uint32_t source[3] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
    std::vector<std::uint8_t> row(16, 0xEE);
    display.ConvertRow(row.data(), source);
    EXPECT_EQ(row, std::vector<std::uint8_t>(16, 0xEE));
}

class PresentTest : public ::testing::Test {
  protected:
    void SetUp() override {
        NullReset();
        // All four depths are listed so that Init succeeds even at 8 bits.
        NullSetDisplayModes({{kWidth, kHeight, 8},
                             {kWidth, kHeight, 16},
                             {kWidth, kHeight, 24},
                             {kWidth, kHeight, 32}});
    }
    void TearDown() override { NullReset(); }

    // Scattered colours with every top byte set.
    static std::vector<std::uint32_t> NoiseFrame() {
        std::vector<std::uint32_t> frame(kWidth * kHeight);
        std::uint32_t state = 777;
        for (std::uint32_t& pixel : frame) {
            state = state * 1664525u + 1013904223u;
            // state >> 8 keeps 24 varying bits, and the top byte is always 0xFF.
            pixel = 0xFF000000u | (state >> 8);
        }
        return frame;
    }
};

TEST_F(PresentTest, FrameReachesTheScreenInEveryDepth) {
    const std::vector<std::uint32_t> frame = NoiseFrame();
    struct DepthCase {
        int bitsPerPixel;
        // 0xF8FCF8 keeps the 5, 6 and 5 high bits of each channel, matching the truncation of
        // 16-bit packing.
        std::uint32_t kept; // the channel bits the depth keeps
    };
    for (const DepthCase c :
         {DepthCase{32, 0xFFFFFF}, DepthCase{24, 0xFFFFFF}, DepthCase{16, 0xF8FCF8}}) {
        // SetUp runs again for each depth to clear the previous depth's surfaces and counts.
        SetUp();
        TDisplay display(kWidth, kHeight);
        display.bitsPerPixel = c.bitsPerPixel;
        ASSERT_EQ(display.Init(), 1);
        display.Present(frame.data());

        const NullFrame& shown = NullVisibleFrame();
        ASSERT_EQ(shown.bitsPerPixel, c.bitsPerPixel);
        const std::vector<std::uint32_t> rgb = NullFrameToRgb(shown);
        ASSERT_EQ(rgb.size(), frame.size());
        for (std::size_t i = 0; i < rgb.size(); ++i)
            ASSERT_EQ(rgb[i], frame[i] & c.kept) << c.bitsPerPixel << " bits, pixel " << i;

        // The surface's rows are longer than the frame's: the padding stays as it was.
        const int rowBytes = kWidth * c.bitsPerPixel / 8;
        ASSERT_GT(shown.pitch, rowBytes);
        for (int y = 0; y < kHeight; ++y)
            for (int x = rowBytes; x < shown.pitch; ++x)
                ASSERT_EQ(shown.bytes[y * shown.pitch + x], 0)
                    << c.bitsPerPixel << " bits, row " << y;
    }
}

// Even with no converter for 8 bits, Present locks, pumps the pending key and flips a surface that
// stays all zero.
TEST_F(PresentTest, UnknownDepthStillLocksPumpsAndFlips) {
    TDisplay display(kWidth, kHeight);
    display.bitsPerPixel = 8;
    ASSERT_EQ(display.Init(), 1);
    NullPressKey(VK_UP, true);
    const std::vector<std::uint32_t> frame = NoiseFrame();
    display.Present(frame.data());

    const NullVideoStats stats = NullGetVideoStats();
    EXPECT_EQ(stats.locks, 1);
    EXPECT_EQ(stats.flips, 1);
    EXPECT_EQ(display.keys[VK_UP], 1);
    const NullFrame& shown = NullVisibleFrame();
    ASSERT_FALSE(shown.bytes.empty());
    EXPECT_EQ(shown.bytes, std::vector<std::uint8_t>(shown.bytes.size(), 0));
}

TEST_F(PresentTest, FailedLockStillPumpsAndRestores) {
    TDisplay display(kWidth, kHeight);
    ASSERT_EQ(display.Init(), 1);
    const std::vector<std::uint32_t> frame(kWidth * kHeight, 0x00336699);

    // Only the next lock fails, with DDERR_SURFACELOST, which leads to one restore and no flip,
    // while messages are still pumped.
    NullFailLocks(1, DDERR_SURFACELOST);
    NullPressKey(VK_RIGHT, true);
    display.Present(frame.data());
    NullVideoStats stats = NullGetVideoStats();
    EXPECT_EQ(display.keys[VK_RIGHT], 1); // the run stays responsive while away
    EXPECT_EQ(stats.restores, 1);
    EXPECT_EQ(stats.flips, 0);
    EXPECT_TRUE(NullVisibleFrame().bytes.empty());

    // The next frame draws and flips as usual.
    display.Present(frame.data());
    stats = NullGetVideoStats();
    // The failed lock still counts, so the second frame brings locks to 2 and its flip is the
    // first.
    EXPECT_EQ(stats.locks, 2);
    EXPECT_EQ(stats.flips, 1);
    EXPECT_EQ(NullFrameToRgb(NullVisibleFrame())[0], 0x00336699u);
}

// results are the answers for successive flip calls; flips and restores are the expected counts,
// and shown is whether a surface became visible.
struct FlipCase {
    const char* name;
    std::vector<HRESULT> results;
    int flips;
    int restores;
    bool shown;
};

TEST_F(PresentTest, FlipFailuresAreRetriedRestoredOrDropped) {
    // A lost surface is restored and the frame dropped; WASSTILLDRAWING is retried until the
    // fourth flip succeeds; any other failure drops the frame without restoring.
    const FlipCase cases[] = {
        {"surface lost", {DDERR_SURFACELOST}, 1, 1, false},
        {"still drawing",
         {DDERR_WASSTILLDRAWING, DDERR_WASSTILLDRAWING, DDERR_WASSTILLDRAWING},
         4,
         0,
         true},
        {"other failure", {DDERR_GENERIC}, 1, 0, false},
    };
    const std::vector<std::uint32_t> frame(kWidth * kHeight, 0x00102030);
    for (const FlipCase& c : cases) {
        SetUp();
        TDisplay display(kWidth, kHeight);
        ASSERT_EQ(display.Init(), 1);
        NullQueueFlipResults(c.results);
        display.Present(frame.data());
        const NullVideoStats stats = NullGetVideoStats();
        EXPECT_EQ(stats.flips, c.flips) << c.name;
        EXPECT_EQ(stats.restores, c.restores) << c.name;
        EXPECT_EQ(!NullVisibleFrame().bytes.empty(), c.shown) << c.name;

        // Whatever happened, the next frame goes out.
        display.Present(frame.data());
        // Once the queued results run out, flips succeed again, so the next frame adds exactly one
        // flip.
        EXPECT_EQ(NullGetVideoStats().flips, c.flips + 1) << c.name;
        EXPECT_EQ(NullFrameToRgb(NullVisibleFrame())[0], 0x00102030u) << c.name;
    }
}

// Counts calls to the second window's procedure, to show that Present never dispatched its
// messages.
int otherWindowCalls = 0;

LRESULT OtherWindowProc(WindowHandle, std::uint32_t, WPARAM, LPARAM) {
    ++otherWindowCalls;
    return 0;
}

// Present's pump takes only its own window's messages: the other window's key-down and the WM_QUIT
// stay queued, in the order they were posted.
TEST_F(PresentTest, MessagesForOtherWindowsStayQueued) {
    TDisplay display(kWidth, kHeight);
    ASSERT_EQ(display.Init(), 1);
    WindowClass otherClass{};
    otherClass.procedure = OtherWindowProc;
    otherClass.className = "Other";
    RegisterWindowClassRecord(otherClass);
    WindowHandle other = CreatePlatformWindow(0, "Other", "", 0, 0, 0, 10, 10, GetProgramModule());
    ASSERT_NE(other, nullptr);
    otherWindowCalls = 0;
    PostPlatformMessage(other, WM_KEYDOWN, VK_SPACE, 0);
    PostQuitPlatformMessage(0);

    const std::vector<std::uint32_t> frame(kWidth * kHeight, 0);
    display.Present(frame.data());
    EXPECT_EQ(otherWindowCalls, 0);
    EXPECT_EQ(display.keys[VK_SPACE], 0);
    Message message;
    ASSERT_TRUE(PeekPlatformMessage(&message, nullptr));
    EXPECT_EQ(message.window, other);
    ASSERT_TRUE(PeekPlatformMessage(&message, nullptr));
    EXPECT_EQ(message.message, WM_QUIT);
}

// Present does nothing before Init or after Close: no lock and no flip is recorded.
TEST_F(PresentTest, NothingHappensBeforeInitOrAfterClose) {
    TDisplay display(kWidth, kHeight);
    const std::vector<std::uint32_t> frame(kWidth * kHeight, 0);
    display.Present(frame.data());
    ASSERT_EQ(display.Init(), 1);
    display.Close();
    display.Present(frame.data());
    const NullVideoStats stats = NullGetVideoStats();
    EXPECT_EQ(stats.locks, 0);
    EXPECT_EQ(stats.flips, 0);
}

} // namespace
