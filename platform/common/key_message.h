#pragma once
// A key event in the message numbering, built the same way by every backend that has keys:
// WM_KEYDOWN / WM_KEYUP, or WM_SYSKEYDOWN / WM_SYSKEYUP for F10 and keys pressed while Alt
// (and not Ctrl) is held, with the lParam bits a window procedure reads.

#include <cstdint>

#include "platform/windows.h"

// Key-message lParam bits: repeat count 1, Alt held, key was already down, key going up.
constexpr LPARAM kKeyRepeatCountOne = 1;
constexpr LPARAM kKeyAltHeld = LPARAM{1} << 29;
constexpr LPARAM kKeyWasDown = LPARAM{1} << 30;
constexpr LPARAM kKeyGoingUp = static_cast<LPARAM>(std::uint32_t{1} << 31);

struct KeyMessage {
    std::uint32_t message; // 0: the key has no virtual-key code
    WPARAM virtualKey;
    LPARAM lParam;
};

// `alt` and `ctrl`: the modifiers held with the key (the Alt key counts as held for itself);
// `repeat`: the key's auto-repeat.
inline KeyMessage ComposeKeyMessage(int virtualKey, bool down, bool alt, bool ctrl, bool repeat) {
    // Ctrl+Alt is how some keyboards type characters (AltGr): those stay ordinary keys.
    const bool system = virtualKey == VK_F10 || (alt && !ctrl);

    LPARAM lParam = kKeyRepeatCountOne;
    if (alt && !ctrl)
        lParam |= kKeyAltHeld;
    if (!down || repeat)
        lParam |= kKeyWasDown;
    if (!down)
        lParam |= kKeyGoingUp;

    std::uint32_t message;
    if (system)
        message = down ? WM_SYSKEYDOWN : WM_SYSKEYUP;
    else
        message = down ? WM_KEYDOWN : WM_KEYUP;
    return {message, static_cast<WPARAM>(virtualKey), lParam};
}
