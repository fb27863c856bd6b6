// The page's key events in the game's terms. keys.js has already named the key by its
// Windows virtual-key code; here it becomes a key message: WM_KEYDOWN / WM_KEYUP, or the
// system-key messages for F10 and Alt combinations, which the game does not record.

#include "platform/web/web_backend.h"

WebKeyMessage TranslateWebKey(int virtualKey, bool down, int flags) {
    if (virtualKey <= 0 || virtualKey > 0xFE)
        return {0, 0, 0};
    // The page reports Alt as held for the Alt key's own release too.
    const bool alt = virtualKey == VK_MENU || (flags & kWebKeyAlt) != 0;
    const bool ctrl = (flags & kWebKeyCtrl) != 0;
    return ComposeKeyMessage(virtualKey, down, alt, ctrl, (flags & kWebKeyRepeat) != 0);
}
