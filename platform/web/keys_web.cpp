// The page's key events in the game's terms. keys.js has already named the key by its
// Windows virtual-key code; here it becomes a key message: WM_KEYDOWN / WM_KEYUP, or the
// system-key messages for F10 and Alt combinations, which the game does not record.

#include "platform/web/web_backend.h"

namespace {

// Key-message lParam bits: repeat count 1, Alt held, key was already down, key going up.
constexpr LPARAM kRepeatCountOne = 1;
constexpr LPARAM kAltHeld = LPARAM{1} << 29;
constexpr LPARAM kWasDown = LPARAM{1} << 30;
constexpr LPARAM kGoingUp = static_cast<LPARAM>(std::uint32_t{1} << 31);

} // namespace

WebKeyMessage TranslateWebKey(int virtualKey, bool down, int flags) {
    if (virtualKey <= 0 || virtualKey > 0xFE)
        return {0, 0, 0};
    // The page reports Alt as held for the Alt key's own release too.
    const bool alt = virtualKey == VK_MENU || (flags & kWebKeyAlt) != 0;
    const bool ctrl = (flags & kWebKeyCtrl) != 0;
    // Ctrl+Alt is how some keyboards type characters (AltGr): those stay ordinary keys.
    const bool system = virtualKey == VK_F10 || (alt && !ctrl);

    LPARAM lParam = kRepeatCountOne;
    if (alt && !ctrl)
        lParam |= kAltHeld;
    if (!down || (flags & kWebKeyRepeat) != 0)
        lParam |= kWasDown;
    if (!down)
        lParam |= kGoingUp;

    std::uint32_t message;
    if (system)
        message = down ? WM_SYSKEYDOWN : WM_SYSKEYUP;
    else
        message = down ? WM_KEYDOWN : WM_KEYUP;
    return {message, static_cast<WPARAM>(virtualKey), lParam};
}
