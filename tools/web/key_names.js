'use strict';
// The browser key (as a keyboard driver names it) that a Windows virtual-key code stands for:
// the key whose legacy key code is that number on a US keyboard.

const NAMES = new Map([
  [0x08, 'Backspace'], [0x09, 'Tab'], [0x0d, 'Enter'], [0x10, 'ShiftLeft'],
  [0x11, 'ControlLeft'], [0x12, 'AltLeft'], [0x13, 'Pause'], [0x14, 'CapsLock'],
  [0x1b, 'Escape'], [0x20, 'Space'], [0x21, 'PageUp'], [0x22, 'PageDown'], [0x23, 'End'],
  [0x24, 'Home'], [0x25, 'ArrowLeft'], [0x26, 'ArrowUp'], [0x27, 'ArrowRight'],
  [0x28, 'ArrowDown'], [0x2d, 'Insert'], [0x2e, 'Delete'], [0x6a, 'NumpadMultiply'],
  [0x6b, 'NumpadAdd'], [0x6d, 'NumpadSubtract'], [0x6e, 'NumpadDecimal'],
  [0x6f, 'NumpadDivide'], [0x90, 'NumLock'], [0x91, 'ScrollLock'], [0xba, 'Semicolon'],
  [0xbb, 'Equal'], [0xbc, 'Comma'], [0xbd, 'Minus'], [0xbe, 'Period'], [0xbf, 'Slash'],
  [0xc0, 'Backquote'], [0xdb, 'BracketLeft'], [0xdc, 'Backslash'], [0xdd, 'BracketRight'],
  [0xde, 'Quote'],
]);
for (let i = 0; i < 10; ++i) {
  NAMES.set(0x30 + i, `Digit${i}`);
  NAMES.set(0x60 + i, `Numpad${i}`);
}
for (let i = 0; i < 26; ++i) NAMES.set(0x41 + i, `Key${String.fromCharCode(0x41 + i)}`);
for (let i = 0; i < 12; ++i) NAMES.set(0x70 + i, `F${i + 1}`);

// The key's name, or null when no key of a US keyboard has that code.
function browserKeyName(virtualKey) {
  return NAMES.get(virtualKey) ?? null;
}

module.exports = { browserKeyName };
