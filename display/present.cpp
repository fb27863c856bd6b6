#include <cstring>

#include "display/display.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define VROK_X86 1
#endif

namespace {

constexpr std::uint32_t kSurfaceDescSize = 124;

// Dispatches every message waiting for the display's window. Stops early when a message
// destroyed the window: whatever is still queued was meant for the old handle.
void PumpMessages(TDisplay& display) {
    const WindowHandle target = display.window;
    Message message;
    while (display.window == target && PeekPlatformMessage(&message, target)) {
        TranslatePlatformMessage(message);
        DispatchPlatformMessage(message);
    }
}

#if defined(VROK_X86)
// SSSE3's byte shuffle drops the top byte of four words in one step, and AVX2 packs eight
// pixels in the time SSE2 takes for four. Nearly every x86-64 processor has them, but the build
// does not assume them: the processor is asked once.
bool HasByteShuffle() {
    static const bool has = __builtin_cpu_supports("ssse3") != 0;
    return has;
}

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2") != 0;
    return has;
}

// The 24-bit copy of as many whole blocks of 16 pixels as the row holds, 48 bytes each;
// returns the pixels done.
__attribute__((target("ssse3"))) std::int32_t
CopyRow24Shuffled(std::uint8_t* out, const std::uint32_t* source, std::int32_t count) {
    // Bytes 0-2, 4-6, 8-10, 12-14 of four words to the first 12 bytes, the rest zero.
    const __m128i threeOfFour =
        _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    // (No helper function or lambda: they would not inherit this function's target.)
    std::int32_t i = 0;
    for (; i + 16 <= count; i += 16) {
        const auto* from = reinterpret_cast<const __m128i*>(source + i);
        const __m128i a = _mm_shuffle_epi8(_mm_loadu_si128(from), threeOfFour);
        const __m128i b = _mm_shuffle_epi8(_mm_loadu_si128(from + 1), threeOfFour);
        const __m128i c = _mm_shuffle_epi8(_mm_loadu_si128(from + 2), threeOfFour);
        const __m128i d = _mm_shuffle_epi8(_mm_loadu_si128(from + 3), threeOfFour);
        // 4 × 12 bytes into 3 × 16.
        auto* to = reinterpret_cast<__m128i*>(out + 3 * i);
        _mm_storeu_si128(to, _mm_or_si128(a, _mm_slli_si128(b, 12)));
        _mm_storeu_si128(to + 1, _mm_or_si128(_mm_srli_si128(b, 4), _mm_slli_si128(c, 8)));
        _mm_storeu_si128(to + 2, _mm_or_si128(_mm_srli_si128(c, 8), _mm_slli_si128(d, 4)));
    }
    return i;
}

// The 5-6-5 packing of PackRow565 below, sixteen pixels at a time; returns the pixels done.
__attribute__((target("avx2"))) std::int32_t
PackRow565Wide(std::uint8_t* out, const std::uint32_t* source, std::int32_t count) {
    const __m256i redBlue = _mm256_set1_epi32(0x00F800F8);
    const __m256i green = _mm256_set1_epi32(0x0000FC00);
    const __m256i factors = _mm256_set1_epi32(0x08000001);
    std::int32_t i = 0;
    for (; i + 16 <= count; i += 16) {
        const auto* from = reinterpret_cast<const __m256i*>(source + i);
        __m256i low = _mm256_loadu_si256(from);
        __m256i high = _mm256_loadu_si256(from + 1);
        low = _mm256_add_epi32(_mm256_madd_epi16(_mm256_and_si256(low, redBlue), factors),
                               _mm256_srli_epi32(_mm256_and_si256(low, green), 2));
        high = _mm256_add_epi32(_mm256_madd_epi16(_mm256_and_si256(high, redBlue), factors),
                                _mm256_srli_epi32(_mm256_and_si256(high, green), 2));
        low = _mm256_srai_epi32(_mm256_slli_epi32(low, 13), 16);
        high = _mm256_srai_epi32(_mm256_slli_epi32(high, 13), 16);
        // The packing works within 128-bit halves: put the four quarters back in order.
        const __m256i packed = _mm256_permute4x64_epi64(_mm256_packs_epi32(low, high), 0xD8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 2 * i), packed);
    }
    return i;
}
#endif

} // namespace

void TDisplay::Present(const std::uint32_t* frame) {
    // After Close there are no surfaces left to present on.
    if (initialised == 0 || primary == nullptr || backBuffer == nullptr)
        return;

    SurfaceDesc lock{};
    lock.size = kSurfaceDescSize;
    const HRESULT locked = LockVideoSurface(backBuffer, &lock, DDLOCK_WAIT);

    // The title and game loops get their input only here, so the pump runs even when the lock
    // failed (the surfaces were lost while the user was away): the run stays responsive.
    PumpMessages(*this);

    // A message may have destroyed the window, and Close has released the surfaces with it.
    if (initialised == 0 || primary == nullptr || backBuffer == nullptr)
        return;

    if (locked < 0) {
        // Ask for the surfaces back; this frame is dropped, the next one may draw again.
        RestoreVideoSurface(primary);
        return;
    }

    auto* destRow = static_cast<std::uint8_t*>(lock.surface);
    if (destRow != nullptr) {
        const std::uint32_t* sourceRow = frame;
        for (std::int32_t row = 0; row < modeHeight; ++row) {
            ConvertRow(destRow, sourceRow);
            sourceRow += modeWidth;
            destRow += lock.pitch;
        }
    }
    UnlockVideoSurface(backBuffer);

    for (;;) {
        const HRESULT flipped = FlipVideoSurface(primary);
        if (flipped == DDERR_SURFACELOST) {
            // Restored once; the frame itself is not shown.
            RestoreVideoSurface(primary);
            return;
        }
        // Still busy with the previous flip: try again at once.
        if (flipped != DDERR_WASSTILLDRAWING)
            return;
    }
}

void TDisplay::ConvertRow(void* dest, const std::uint32_t* source) {
    switch (bitsPerPixel) {
    case 32:
        CopyRow32(dest, source, modeWidth);
        break;
    case 24:
        CopyRow24(dest, source, modeWidth);
        break;
    case 16:
        PackRow565(dest, source, modeWidth);
        break;
    default:
        // No layout for this depth: the back buffer keeps what it had.
        break;
    }
}

void CopyRow32(void* dest, const std::uint32_t* source, std::int32_t count) {
    if (count > 0)
        std::memcpy(dest, source, static_cast<std::size_t>(count) * 4);
}

void CopyRow24(void* dest, const std::uint32_t* source, std::int32_t count) {
    // Blue, green, red: the frame word's bytes in memory order without its top byte.
    auto* out = static_cast<std::uint8_t*>(dest);
    std::int32_t i = 0;
#if defined(VROK_X86)
    if (HasByteShuffle())
        i = CopyRow24Shuffled(out, source, count);
#endif
    for (; i < count; ++i) {
        const std::uint32_t pixel = source[i];
        out[3 * i] = static_cast<std::uint8_t>(pixel);
        out[3 * i + 1] = static_cast<std::uint8_t>(pixel >> 8);
        out[3 * i + 2] = static_cast<std::uint8_t>(pixel >> 16);
    }
}

void PackRow565(void* dest, const std::uint32_t* source, std::int32_t count) {
    // Channels are truncated to 5, 6 and 5 bits, not rounded. Stored little-endian whatever
    // the host's order, as the surface expects.
    auto* out = static_cast<std::uint8_t*>(dest);
    std::int32_t i = 0;
#if defined(VROK_X86)
    if (HasAvx2())
        i = PackRow565Wide(out, source, count);
#endif
#if defined(__SSE2__)
    // Eight pixels at a time (SSE2 hosts are little-endian). One multiply-add of the 16-bit
    // halves of (pixel & 0x00F800F8) gives red << 11 plus blue, the 5-6-5 word shifted 3 bits
    // up once green (pixel & 0xFC00) >> 2 is added. Shifting it to the top of the 32-bit lane
    // and back down arithmetically takes it to its place sign-extended, so that the signed
    // 32-to-16-bit packing keeps all 16 bits.
    const __m128i redBlue = _mm_set1_epi32(0x00F800F8);
    const __m128i green = _mm_set1_epi32(0x0000FC00);
    const __m128i factors = _mm_set1_epi32(0x08000001); // blue × 1, red × 2^11
    auto pack = [&](__m128i words) {
        const __m128i up3 = _mm_add_epi32(_mm_madd_epi16(_mm_and_si128(words, redBlue), factors),
                                          _mm_srli_epi32(_mm_and_si128(words, green), 2));
        return _mm_srai_epi32(_mm_slli_epi32(up3, 13), 16);
    };
    for (; i + 8 <= count; i += 8) {
        const __m128i low = pack(_mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i)));
        const __m128i high =
            pack(_mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i + 4)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i), _mm_packs_epi32(low, high));
    }
#endif
    for (; i < count; ++i) {
        const std::uint32_t pixel = source[i];
        const std::uint32_t red = (pixel >> 16) & 0xF8;
        const std::uint32_t green = (pixel >> 8) & 0xFC;
        const std::uint32_t blue = (pixel & 0xFF) >> 3;
        const std::uint32_t packed = (red << 8) | (green << 3) | blue;
        out[2 * i] = static_cast<std::uint8_t>(packed);
        out[2 * i + 1] = static_cast<std::uint8_t>(packed >> 8);
    }
}
