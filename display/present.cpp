#include <cstring>

#include "display/display.h"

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
    for (std::int32_t i = 0; i < count; ++i) {
        const std::uint32_t pixel = source[i];
        out[0] = static_cast<std::uint8_t>(pixel);
        out[1] = static_cast<std::uint8_t>(pixel >> 8);
        out[2] = static_cast<std::uint8_t>(pixel >> 16);
        out += 3;
    }
}

void PackRow565(void* dest, const std::uint32_t* source, std::int32_t count) {
    // Channels are truncated to 5, 6 and 5 bits, not rounded. Stored little-endian whatever
    // the host's order, as the surface expects.
    auto* out = static_cast<std::uint8_t*>(dest);
    for (std::int32_t i = 0; i < count; ++i) {
        const std::uint32_t pixel = source[i];
        const std::uint32_t red = (pixel >> 16) & 0xF8;
        const std::uint32_t green = (pixel >> 8) & 0xFC;
        const std::uint32_t blue = (pixel & 0xFF) >> 3;
        const std::uint32_t packed = (red << 8) | (green << 3) | blue;
        out[0] = static_cast<std::uint8_t>(packed);
        out[1] = static_cast<std::uint8_t>(packed >> 8);
        out += 2;
    }
}
