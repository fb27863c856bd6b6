// The keyboard: the page's key events as the program's key records, named by their Windows
// virtual-key codes. Arrows, Space and the other keys the game may use never scroll or
// otherwise move the page. When the page loses the focus, every key still held is released
// first, as a desktop does for a window that loses the keyboard.

const VK = {
  Backspace: 0x08, Tab: 0x09, Enter: 0x0d, NumpadEnter: 0x0d, ShiftLeft: 0x10, ShiftRight: 0x10,
  ControlLeft: 0x11, ControlRight: 0x11, AltLeft: 0x12, AltRight: 0x12, Pause: 0x13,
  CapsLock: 0x14, Escape: 0x1b, Space: 0x20, PageUp: 0x21, PageDown: 0x22, End: 0x23,
  Home: 0x24, ArrowLeft: 0x25, ArrowUp: 0x26, ArrowRight: 0x27, ArrowDown: 0x28,
  PrintScreen: 0x2c, Insert: 0x2d, Delete: 0x2e, MetaLeft: 0x5b, MetaRight: 0x5c,
  ContextMenu: 0x5d, NumpadMultiply: 0x6a, NumpadAdd: 0x6b, NumpadSubtract: 0x6d,
  NumpadDivide: 0x6f, NumLock: 0x90, ScrollLock: 0x91,
  // Punctuation as on a US keyboard (the "OEM" codes).
  Semicolon: 0xba, Equal: 0xbb, Comma: 0xbc, Minus: 0xbd, Period: 0xbe, Slash: 0xbf,
  Backquote: 0xc0, BracketLeft: 0xdb, Backslash: 0xdc, BracketRight: 0xdd, Quote: 0xde,
};

// The keypad with Num Lock off: its cursor-movement keys, as the key caps show.
const KEYPAD_CURSOR = {
  Numpad0: 0x2d, Numpad1: 0x23, Numpad2: 0x28, Numpad3: 0x22, Numpad4: 0x25, Numpad5: 0x0c,
  Numpad6: 0x27, Numpad7: 0x24, Numpad8: 0x26, Numpad9: 0x21, NumpadDecimal: 0x2e,
};

// Keys the browser keeps for itself: reloading, its own full screen, its tools.
const BROWSER_KEYS = new Set(['F5', 'F11', 'F12']);

export const KEY_REPEAT = 1;
export const KEY_ALT = 2;
export const KEY_CTRL = 4;

// The virtual-key code of a key event; 0 when it has none.
export function virtualKey(event) {
  const { code, key } = event;
  // Letters and digits follow the keyboard's layout, as their key caps do.
  if (key.length === 1 && /[a-z]/i.test(key) && !code.startsWith('Numpad'))
    return key.toUpperCase().charCodeAt(0);
  let match = /^Digit([0-9])$/.exec(code);
  if (match) return 0x30 + Number(match[1]);
  match = /^F([0-9]+)$/.exec(code);
  if (match && Number(match[1]) >= 1 && Number(match[1]) <= 24) return 0x6f + Number(match[1]);
  match = /^Numpad([0-9])$/.exec(code);
  if (match || code === 'NumpadDecimal') {
    if (event.getModifierState && event.getModifierState('NumLock'))
      return match ? 0x60 + Number(match[1]) : 0x6e;
    return KEYPAD_CURSOR[code];
  }
  match = /^Key([A-Z])$/.exec(code);
  if (match) return match[1].charCodeAt(0);
  return VK[code] ?? 0;
}

export class Keys {
  // `post(record)` receives [kind, key, down, flags] records; `onAltEnter` is the page's
  // full-screen switch.
  constructor(post, onAltEnter) {
    this.post = post;
    this.onAltEnter = onAltEnter;
    this.held = new Map(); // event.code → virtual key, for the keys down now
    this.focused = document.hasFocus();
    this.enabled = true;
    window.addEventListener('keydown', (event) => this.key(event, true));
    window.addEventListener('keyup', (event) => this.key(event, false));
    window.addEventListener('blur', () => this.focus(false));
    window.addEventListener('focus', () => this.focus(true));
    document.addEventListener('visibilitychange', () => this.focus(!document.hidden));
  }

  // Off while the page's own buttons are to be worked with keys (a message box, the ended
  // page): the keys then do what they do on any page, and those held are let go.
  get active() {
    return this.enabled;
  }

  set active(on) {
    if (!on) this.releaseAll();
    this.enabled = on;
  }

  releaseAll() {
    for (const code of this.held.values()) this.post([1, code, 0, 0]);
    this.held.clear();
  }

  key(event, down) {
    if (!this.enabled) return;
    const code = virtualKey(event);
    if (code === 0) return;
    // Keys meant for the browser itself keep their meaning there; the game sees them too.
    if (!BROWSER_KEYS.has(event.code) && !event.ctrlKey && !event.metaKey) event.preventDefault();
    if (down) this.held.set(event.code, code);
    else this.held.delete(event.code);
    let flags = 0;
    if (down && event.repeat) flags |= KEY_REPEAT;
    if (event.altKey || code === 0x12) flags |= KEY_ALT;
    if (event.ctrlKey) flags |= KEY_CTRL;
    this.post([1, code, down ? 1 : 0, flags]);
    if (down && !event.repeat && code === 0x0d && event.altKey && !event.ctrlKey)
      this.onAltEnter();
  }

  // A key the page did not see (a replay's or a test's) arrives as if typed.
  inject(code, down, flags = 0) {
    this.post([1, code, down ? 1 : 0, flags]);
  }

  focus(gained) {
    if (!gained) this.releaseAll();
    if (gained !== this.focused) {
      this.focused = gained;
      this.post([2, gained ? 1 : 0, 0, 0]);
    }
  }
}
