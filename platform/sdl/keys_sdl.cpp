// SDL's key events in the game's terms: Windows virtual-key codes in WM_KEYDOWN / WM_KEYUP,
// and the system-key messages for F10 and Alt combinations, which the game does not record.

#include "platform/sdl/sdl_backend.h"

namespace {

constexpr int VK_CLEAR = 0x0C;
constexpr int VK_CAPITAL = 0x14;
constexpr int VK_SNAPSHOT = 0x2C;
constexpr int VK_LWIN = 0x5B;
constexpr int VK_RWIN = 0x5C;
constexpr int VK_APPS = 0x5D;
constexpr int VK_NUMPAD0 = 0x60;
constexpr int VK_MULTIPLY = 0x6A;
constexpr int VK_ADD = 0x6B;
constexpr int VK_SUBTRACT = 0x6D;
constexpr int VK_DECIMAL = 0x6E;
constexpr int VK_DIVIDE = 0x6F;
constexpr int VK_F13 = 0x7C;
constexpr int VK_NUMLOCK = 0x90;
constexpr int VK_SCROLL = 0x91;
constexpr int VK_F4 = 0x73;

struct KeyPair {
    SDL_Keycode key;
    int virtualKey;
};

// Keys whose code does not follow from a range.
constexpr KeyPair kNamedKeys[] = {
    {SDLK_BACKSPACE, VK_BACK},
    {SDLK_TAB, VK_TAB},
    {SDLK_RETURN, VK_RETURN},
    {SDLK_KP_ENTER, VK_RETURN},
    {SDLK_RETURN2, VK_RETURN},
    {SDLK_ESCAPE, VK_ESCAPE},
    {SDLK_SPACE, VK_SPACE},
    {SDLK_PAGEUP, VK_PRIOR},
    {SDLK_PAGEDOWN, VK_NEXT},
    {SDLK_END, VK_END},
    {SDLK_HOME, VK_HOME},
    {SDLK_LEFT, VK_LEFT},
    {SDLK_UP, VK_UP},
    {SDLK_RIGHT, VK_RIGHT},
    {SDLK_DOWN, VK_DOWN},
    {SDLK_INSERT, VK_INSERT},
    {SDLK_DELETE, VK_DELETE},
    {SDLK_PAUSE, VK_PAUSE},
    {SDLK_CAPSLOCK, VK_CAPITAL},
    {SDLK_PRINTSCREEN, VK_SNAPSHOT},
    {SDLK_NUMLOCKCLEAR, VK_NUMLOCK},
    {SDLK_SCROLLLOCK, VK_SCROLL},
    // Both Shift keys are VK_SHIFT in key messages, both Ctrl keys VK_CONTROL, both Alt keys
    // VK_MENU: the left/right codes exist only for state queries.
    {SDLK_LSHIFT, VK_SHIFT},
    {SDLK_RSHIFT, VK_SHIFT},
    {SDLK_LCTRL, VK_CONTROL},
    {SDLK_RCTRL, VK_CONTROL},
    {SDLK_LALT, VK_MENU},
    {SDLK_RALT, VK_MENU},
    {SDLK_LGUI, VK_LWIN},
    {SDLK_RGUI, VK_RWIN},
    {SDLK_APPLICATION, VK_APPS},
    {SDLK_KP_MULTIPLY, VK_MULTIPLY},
    {SDLK_KP_PLUS, VK_ADD},
    {SDLK_KP_MINUS, VK_SUBTRACT},
    {SDLK_KP_DIVIDE, VK_DIVIDE},
    // Punctuation as on a US keyboard (the "OEM" codes).
    {SDLK_SEMICOLON, 0xBA},
    {SDLK_EQUALS, 0xBB},
    {SDLK_COMMA, 0xBC},
    {SDLK_MINUS, 0xBD},
    {SDLK_PERIOD, 0xBE},
    {SDLK_SLASH, 0xBF},
    {SDLK_BACKQUOTE, 0xC0},
    {SDLK_LEFTBRACKET, 0xDB},
    {SDLK_BACKSLASH, 0xDC},
    {SDLK_RIGHTBRACKET, 0xDD},
    {SDLK_QUOTE, 0xDE},
};

// The keypad with Num Lock off: its cursor-movement keys, as the key caps show.
constexpr KeyPair kKeypadCursorKeys[] = {
    {SDLK_KP_0, VK_INSERT}, {SDLK_KP_1, VK_END},         {SDLK_KP_2, VK_DOWN},
    {SDLK_KP_3, VK_NEXT},   {SDLK_KP_4, VK_LEFT},        {SDLK_KP_5, VK_CLEAR},
    {SDLK_KP_6, VK_RIGHT},  {SDLK_KP_7, VK_HOME},        {SDLK_KP_8, VK_UP},
    {SDLK_KP_9, VK_PRIOR},  {SDLK_KP_PERIOD, VK_DELETE},
};

int KeypadDigit(SDL_Keycode key) {
    // SDLK_KP_1 .. SDLK_KP_9 are consecutive, SDLK_KP_0 follows them.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9)
        return 1 + static_cast<int>(key - SDLK_KP_1);
    if (key == SDLK_KP_0)
        return 0;
    return -1;
}

} // namespace

int VirtualKeyFromSdl(SDL_Keycode key, bool numLock) {
    if (key >= SDLK_a && key <= SDLK_z)
        return 'A' + static_cast<int>(key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9)
        return '0' + static_cast<int>(key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return VK_F1 + static_cast<int>(key - SDLK_F1);
    if (key >= SDLK_F13 && key <= SDLK_F24)
        return VK_F13 + static_cast<int>(key - SDLK_F13);
    if (numLock) {
        const int digit = KeypadDigit(key);
        if (digit >= 0)
            return VK_NUMPAD0 + digit;
        if (key == SDLK_KP_PERIOD)
            return VK_DECIMAL;
    } else {
        for (const KeyPair& pair : kKeypadCursorKeys)
            if (pair.key == key)
                return pair.virtualKey;
    }
    for (const KeyPair& pair : kNamedKeys)
        if (pair.key == key)
            return pair.virtualKey;
    return 0;
}

KeyMessage TranslateSdlKey(const SDL_KeyboardEvent& key) {
    const std::uint16_t mod = key.keysym.mod;
    const int virtualKey = VirtualKeyFromSdl(key.keysym.sym, (mod & KMOD_NUM) != 0);
    if (virtualKey == 0)
        return {0, 0, 0};

    const bool down = key.state == SDL_PRESSED;
    // SDL reports the modifiers as they are after this event: the Alt key's own release
    // no longer shows Alt held, so the Alt keys count as held for themselves.
    const bool altKey = virtualKey == VK_MENU;
    const bool alt = altKey || (mod & KMOD_ALT) != 0;
    const bool ctrl = (mod & KMOD_CTRL) != 0;
    return ComposeKeyMessage(virtualKey, down, alt, ctrl, key.repeat != 0);
}

char CharacterFromVirtualKey(int virtualKey, bool shift, bool capsLock) {
    if (virtualKey >= 'A' && virtualKey <= 'Z') {
        const bool upper = shift != capsLock;
        return static_cast<char>(upper ? virtualKey : virtualKey - 'A' + 'a');
    }
    if (virtualKey >= '0' && virtualKey <= '9' && !shift)
        return static_cast<char>(virtualKey);
    if (virtualKey >= VK_NUMPAD0 && virtualKey <= VK_NUMPAD0 + 9)
        return static_cast<char>('0' + virtualKey - VK_NUMPAD0);
    switch (virtualKey) {
    case VK_SPACE:
        return ' ';
    case VK_RETURN:
        return '\r';
    case VK_BACK:
        return '\b';
    case VK_TAB:
        return '\t';
    case VK_ESCAPE:
        return 0x1B;
    default:
        return 0;
    }
}

// Alt+F4 asks the window to close, as the system menu's Close does.
bool IsCloseKey(const Message& message) {
    return message.message == WM_SYSKEYDOWN && message.wParam == VK_F4 &&
           (message.lParam & kKeyAltHeld) != 0;
}

// F11 whatever the modifiers, and Alt+Enter.
bool IsScreenSwitchKey(const SDL_KeyboardEvent& key) {
    const std::uint16_t mod = key.keysym.mod;
    if (key.keysym.sym == SDLK_F11)
        return true;
    const bool enter = key.keysym.sym == SDLK_RETURN || key.keysym.sym == SDLK_KP_ENTER;
    return enter && (mod & KMOD_ALT) != 0 && (mod & KMOD_CTRL) == 0;
}
