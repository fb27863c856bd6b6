// Text and sprites drawn at arbitrary positions and sizes into a destination with guard
// zones before and after it: nothing may be written outside the destination, text lands only
// inside its scratch rectangle (pure white while font smoothing is off), and a sprite leaves
// exactly its visible, non-key pixels, mirrored or not.
//
// Input, little-endian, missing bytes read as 0:
//   byte 0      what to draw: even = DrawString, 1 mod 4 = BlitSprite, 3 mod 4 =
//               BlitSpriteMirrored (through DrawSprite when bit 2 is set)
//   text:       font (1 byte), smoothing (1 byte, bit 0), x, y (4 bytes each),
//               destPitch, destHeight (2 bytes each, signed), then the text (up to a NUL)
//   sprite:     x, y (4 bytes each), width, height (2 bytes each, taken modulo 345 and 265,
//               minus 2), key (4 bytes), then the source words, repeated to fill the sprite

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/blitter.h"
#include "gfx/font.h"
#include "platform/windows.h"

namespace {

constexpr std::uint32_t kOld = 0x5A5A5A;
constexpr std::uint32_t kGuard = 0xDEADBEEF;
constexpr std::size_t kGuardWords = 4096;

void Require(bool holds) {
    if (!holds)
        __builtin_trap();
}

struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    std::uint32_t Take(int bytes) {
        std::uint32_t value = 0;
        for (int i = 0; i < bytes; ++i) {
            const std::uint32_t byte = at < size ? data[at] : 0;
            ++at;
            value |= byte << (8 * i);
        }
        return value;
    }
    std::size_t Left() const { return at < size ? size - at : 0; }
    const std::uint8_t* Rest() const { return data + (at < size ? at : size); }
};

// A destination of `words` words between two guard zones.
struct Guarded {
    std::vector<std::uint32_t> words;
    explicit Guarded(std::size_t count) : words(count + 2 * kGuardWords, kOld) {
        for (std::size_t i = 0; i < kGuardWords; ++i)
            words[i] = words[words.size() - 1 - i] = kGuard;
    }
    std::uint32_t* Dest() { return words.data() + kGuardWords; }
    void RequireGuardsIntact() const {
        for (std::size_t i = 0; i < kGuardWords; ++i)
            Require(words[i] == kGuard && words[words.size() - 1 - i] == kGuard);
    }
};

// The game's font and two others that make larger and slanted glyphs; made once.
// Kept for the whole process (never destroyed, so nothing depends on the order of exit).
TFont& FontNumber(unsigned number) {
    static TFont* const fonts[3] = {new TFont(nullptr, "Arial", 8, 1, 0, 0),
                                    new TFont(nullptr, "Arial", 30, 0, 1, 1),
                                    new TFont(nullptr, "Courier New", 3, 0, 0, 0)};
    return *fonts[number % 3];
}

void DrawText(Reader& in) {
    TFont& font = FontNumber(in.Take(1));
    const bool smoothing = (in.Take(1) & 1) != 0;
    const auto x = static_cast<std::int32_t>(in.Take(4));
    const auto y = static_cast<std::int32_t>(in.Take(4));
    const auto pitch = static_cast<std::int16_t>(in.Take(2)) % 401;  // -400 .. 400
    const auto height = static_cast<std::int16_t>(in.Take(2)) % 301; // -300 .. 300
    std::string text(reinterpret_cast<const char*>(in.Rest()), in.Left());
    text = text.substr(0, text.find('\0')).substr(0, 300);

    const std::size_t count = static_cast<std::size_t>(pitch > 0 ? pitch : 0) *
                              static_cast<std::size_t>(height > 0 ? height : 0);
    Guarded dest(count);
    SetFontSmoothing(smoothing ? 1 : 0);
    font.DrawString(dest.Dest(), pitch, height, text.c_str(), x, y);
    dest.RequireGuardsIntact();
    Require(font.scratch == nullptr);

    // Every changed pixel lies in the scratch rectangle; with smoothing off it is white.
    const std::int64_t w = font.TextWidth(text.c_str());
    const std::int64_t h = font.TextHeight(text.c_str());
    const std::int64_t bufW = (w | 1) + 1;
    const std::int64_t bufH = h + 2;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t pixel = dest.Dest()[i];
        if (pixel == kOld)
            continue;
        const std::int64_t px = static_cast<std::int64_t>(i % static_cast<std::size_t>(pitch));
        const std::int64_t py = static_cast<std::int64_t>(i / static_cast<std::size_t>(pitch));
        Require(w >= 0 && h >= 0);
        Require(px >= x && px < x + bufW && py >= y && py < y + bufH);
        Require(pixel != 0 && (smoothing || pixel == 0xFFFFFF));
    }
}

void DrawSpriteCase(Reader& in, std::uint32_t kind) {
    const auto x = static_cast<std::int32_t>(in.Take(4));
    const auto y = static_cast<std::int32_t>(in.Take(4));
    const std::int32_t width = static_cast<std::int32_t>(in.Take(2) % 345) - 2;
    const std::int32_t height = static_cast<std::int32_t>(in.Take(2) % 265) - 2;
    const std::uint32_t key = in.Take(4);
    const bool mirrored = (kind & 2) != 0;

    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width > 0 ? width : 0) *
                                      static_cast<std::size_t>(height > 0 ? height : 0));
    const std::size_t sourceWords = in.Left() / 4;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        std::uint32_t word = 0xFF0000u ^ static_cast<std::uint32_t>(i);
        if (sourceWords > 0)
            std::memcpy(&word, in.Rest() + 4 * (i % sourceWords), 4);
        pixels[i] = word;
    }

    Guarded dest(320 * 240);
    if ((kind & 4) != 0)
        DrawSprite(x, y, width, height, pixels.data(), dest.Dest(), key, mirrored ? 0 : 1);
    else if (mirrored)
        BlitSpriteMirrored(x, y, width, height, pixels.data(), dest.Dest(), key);
    else
        BlitSprite(x, y, width, height, pixels.data(), dest.Dest(), key);
    dest.RequireGuardsIntact();

    std::vector<std::uint32_t> expected(320 * 240, kOld);
    for (std::int64_t r = 0; r < height; ++r) {
        for (std::int64_t c = 0; c < width; ++c) {
            const std::int64_t fx = static_cast<std::int64_t>(x) + (mirrored ? width - 1 - c : c);
            const std::int64_t fy = static_cast<std::int64_t>(y) + r;
            const std::uint32_t p = pixels[static_cast<std::size_t>(r * width + c)];
            if (fx >= 0 && fx < 320 && fy >= 0 && fy < 240 && p != key)
                expected[static_cast<std::size_t>(fy * 320 + fx)] = p;
        }
    }
    Require(std::memcmp(expected.data(), dest.Dest(), expected.size() * 4) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reader in{data, size};
    const std::uint32_t kind = in.Take(1);
    if ((kind & 1) == 0)
        DrawText(in);
    else
        DrawSpriteCase(in, kind);
    return 0;
}
