/*
 * Checks how SDL keyboard events become window-style key messages. TranslateSdlKey turns one
 * SDL_KeyboardEvent into a message, a virtual-key code and an lParam; IsCloseKey judges such a
 * message, and CharacterFromVirtualKey gives the character a key types under Shift and Caps Lock.
 * KeyEvent builds the events from key code, modifiers, state and repeat only, leaving scancode and
 * timestamp zero, so every case below is decided by those fields alone.
 */
#include <gtest/gtest.h>

#include "platform/sdl/sdl_backend.h"

namespace {

struct KeyCase {
    SDL_Keycode key;
    std::uint16_t mod;
    bool down;
    std::uint32_t message;
    WPARAM virtualKey;
};

SDL_KeyboardEvent KeyEvent(SDL_Keycode key, std::uint16_t mod, bool down, bool repeat = false) {
    SDL_KeyboardEvent event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.repeat = repeat ? 1 : 0;
    event.keysym.sym = key;
    event.keysym.mod = mod;
    return event;
}

TEST(SdlKeys, KeysBecomeVirtualKeyMessages) {
    const KeyCase cases[] = {
        {SDLK_LEFT, KMOD_NONE, true, WM_KEYDOWN, 0x25},
        {SDLK_UP, KMOD_NONE, true, WM_KEYDOWN, 0x26},
        {SDLK_RIGHT, KMOD_NONE, true, WM_KEYDOWN, 0x27},
        {SDLK_DOWN, KMOD_NONE, false, WM_KEYUP, 0x28},
        {SDLK_SPACE, KMOD_NONE, true, WM_KEYDOWN, 0x20},
        {SDLK_RETURN, KMOD_NONE, true, WM_KEYDOWN, 0x0D},
        {SDLK_KP_ENTER, KMOD_NUM, true, WM_KEYDOWN, 0x0D},
        {SDLK_ESCAPE, KMOD_NONE, true, WM_KEYDOWN, 0x1B},
        {SDLK_F1, KMOD_NONE, true, WM_KEYDOWN, 0x70},
        {SDLK_F12, KMOD_NONE, true, WM_KEYDOWN, 0x7B},
        {SDLK_a, KMOD_NONE, true, WM_KEYDOWN, 0x41},
        {SDLK_z, KMOD_LSHIFT, true, WM_KEYDOWN, 0x5A},
        {SDLK_0, KMOD_NONE, true, WM_KEYDOWN, 0x30},
        {SDLK_9, KMOD_NONE, true, WM_KEYDOWN, 0x39},
        {SDLK_LSHIFT, KMOD_LSHIFT, true, WM_KEYDOWN, VK_SHIFT},
        {SDLK_RSHIFT, KMOD_NONE, false, WM_KEYUP, VK_SHIFT},
        {SDLK_LCTRL, KMOD_LCTRL, true, WM_KEYDOWN, VK_CONTROL},
        {SDLK_RCTRL, KMOD_RCTRL, true, WM_KEYDOWN, VK_CONTROL},
        {SDLK_TAB, KMOD_NONE, true, WM_KEYDOWN, VK_TAB},
        {SDLK_BACKSPACE, KMOD_NONE, true, WM_KEYDOWN, VK_BACK},
        {SDLK_INSERT, KMOD_NONE, true, WM_KEYDOWN, VK_INSERT},
        {SDLK_DELETE, KMOD_NONE, true, WM_KEYDOWN, VK_DELETE},
        {SDLK_HOME, KMOD_NONE, true, WM_KEYDOWN, VK_HOME},
        {SDLK_END, KMOD_NONE, true, WM_KEYDOWN, VK_END},
        {SDLK_PAGEUP, KMOD_NONE, true, WM_KEYDOWN, VK_PRIOR},
        {SDLK_PAGEDOWN, KMOD_NONE, true, WM_KEYDOWN, VK_NEXT},
        // The keypad follows Num Lock: digits with it, cursor keys without.
        {SDLK_KP_4, KMOD_NUM, true, WM_KEYDOWN, 0x64},
        {SDLK_KP_4, KMOD_NONE, true, WM_KEYDOWN, VK_LEFT},
        {SDLK_KP_8, KMOD_NONE, true, WM_KEYDOWN, VK_UP},
        // System keys: F10, Alt itself and keys pressed while Alt is held.
        {SDLK_F10, KMOD_NONE, true, WM_SYSKEYDOWN, VK_F10},
        {SDLK_F10, KMOD_NONE, false, WM_SYSKEYUP, VK_F10},
        {SDLK_LALT, KMOD_LALT, true, WM_SYSKEYDOWN, VK_MENU},
        {SDLK_LALT, KMOD_NONE, false, WM_SYSKEYUP, VK_MENU},
        {SDLK_a, KMOD_LALT, true, WM_SYSKEYDOWN, 0x41},
        {SDLK_LEFT, KMOD_RALT, false, WM_SYSKEYUP, VK_LEFT},
        // Ctrl+Alt types characters on some keyboards: an ordinary key.
        {SDLK_a, KMOD_LALT | KMOD_LCTRL, true, WM_KEYDOWN, 0x41},
    };
    // Each row builds a fresh event; the key name and modifier mask printed with a failure tell
    // which row it was.
    for (const KeyCase& c : cases) {
        const KeyMessage key = TranslateSdlKey(KeyEvent(c.key, c.mod, c.down));
        EXPECT_EQ(key.message, c.message) << SDL_GetKeyName(c.key) << " mod " << c.mod;
        EXPECT_EQ(key.virtualKey, c.virtualKey) << SDL_GetKeyName(c.key) << " mod " << c.mod;
    }
}

TEST(SdlKeys, KeyWithoutCodeGivesNoMessage) {
    // Message 0 is the result both for a media key that has no code in the table and for
    // SDLK_UNKNOWN.
    EXPECT_EQ(TranslateSdlKey(KeyEvent(SDLK_AUDIOPLAY, KMOD_NONE, true)).message, 0u);
    EXPECT_EQ(TranslateSdlKey(KeyEvent(SDLK_UNKNOWN, KMOD_NONE, true)).message, 0u);
}

TEST(SdlKeys, LParamCarriesRepeatAndTransitionBits) {
    // As in Win32 keystroke messages, bit 30 marks the key as already down, bit 31 a key going up
    // and bit 29 Alt held; the low 16 bits carry a repeat count.
    const LPARAM wasDown = LPARAM{1} << 30;
    const LPARAM goingUp = static_cast<LPARAM>(std::uint32_t{1} << 31);
    const LPARAM alt = LPARAM{1} << 29;

    const KeyMessage first = TranslateSdlKey(KeyEvent(SDLK_SPACE, KMOD_NONE, true));
    // A first press carries only the repeat count of 1: not previously down, not going up.
    EXPECT_EQ(first.lParam, 1);
    // Auto-repeat is another key-down, marked as already down.
    const KeyMessage repeat = TranslateSdlKey(KeyEvent(SDLK_SPACE, KMOD_NONE, true, true));
    EXPECT_EQ(repeat.message, WM_KEYDOWN);
    // The count stays 1 on auto-repeat, so each repeat is its own message rather than one message
    // with a higher count.
    EXPECT_EQ(repeat.lParam, 1 | wasDown);
    const KeyMessage up = TranslateSdlKey(KeyEvent(SDLK_SPACE, KMOD_NONE, false));
    // A release sets both high bits: the key was down and is now going up.
    EXPECT_EQ(up.lParam, 1 | wasDown | goingUp);
    const KeyMessage altF4 = TranslateSdlKey(KeyEvent(SDLK_F4, KMOD_LALT, true));
    EXPECT_EQ(altF4.lParam, 1 | alt);
    // The window is null here, so IsCloseKey decides from the message, key code and lParam alone;
    // the Alt bit in lParam is what makes F4 close.
    EXPECT_TRUE(IsCloseKey({nullptr, altF4.message, altF4.virtualKey, altF4.lParam}));
    const KeyMessage f4 = TranslateSdlKey(KeyEvent(SDLK_F4, KMOD_NONE, true));
    // Without the Alt bit, F4 is an ordinary key-down.
    EXPECT_FALSE(IsCloseKey({nullptr, f4.message, f4.virtualKey, f4.lParam}));
}

TEST(SdlKeys, CharactersFollowShiftAndCapsLock) {
    // Letters are given as upper-case codes; Shift and Caps Lock each flip the case, so both
    // together give lower case again. Space and Return give their characters, while cursor and
    // function keys give 0.
    EXPECT_EQ(CharacterFromVirtualKey('A', false, false), 'a');
    EXPECT_EQ(CharacterFromVirtualKey('A', true, false), 'A');
    EXPECT_EQ(CharacterFromVirtualKey('A', false, true), 'A');
    EXPECT_EQ(CharacterFromVirtualKey('A', true, true), 'a');
    EXPECT_EQ(CharacterFromVirtualKey('7', false, false), '7');
    EXPECT_EQ(CharacterFromVirtualKey(VK_SPACE, false, false), ' ');
    EXPECT_EQ(CharacterFromVirtualKey(VK_RETURN, false, false), '\r');
    EXPECT_EQ(CharacterFromVirtualKey(VK_LEFT, false, false), 0);
    EXPECT_EQ(CharacterFromVirtualKey(VK_F1, false, false), 0);
}

} // namespace
