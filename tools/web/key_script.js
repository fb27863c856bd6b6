'use strict';
// Key scripts of the replay tools: one event a line, "<when> <KEY> <down|up>", '#' comments.
// <when> is the 0-based index of the presentation whose message pump delivers the event, or
// "wait" for the loading-screen wait. KEY is LEFT RIGHT UP DOWN SPACE RETURN ESCAPE F12 or a
// hex virtual-key code such as 0x41. The same rules as the native replay tool's reader.

const NAMED_KEYS = {
  LEFT: 0x25, RIGHT: 0x27, UP: 0x26, DOWN: 0x28,
  SPACE: 0x20, RETURN: 0x0d, ESCAPE: 0x1b, F12: 0x7b,
};

function splitWords(line) {
  return line.split(/[ \t\r]+/).filter((word) => word.length > 0);
}

function parseKey(word) {
  if (Object.prototype.hasOwnProperty.call(NAMED_KEYS, word)) return NAMED_KEYS[word];
  const match = /^0[xX]([0-9a-fA-F]{1,2})$/.exec(word);
  return match ? parseInt(match[1], 16) : null;
}

// A presentation index (0 .. 2^31-1; "-0" reads as 0, as a number reader does) or "wait".
function parseWhen(word) {
  if (word === 'wait') return { atWait: true, present: -1 };
  if (!/^-?[0-9]+$/.test(word)) return null;
  const value = Number(word);
  if (word.startsWith('-') && value !== 0) return null;
  if (value > 2147483647) return null;
  return { atWait: false, present: value === 0 ? 0 : value };
}

// Parses a whole script: { events } or { error } saying where.
function parseKeyScript(text) {
  // Some editors begin a UTF-8 file with a byte-order mark; it is not part of the first line.
  if (text.startsWith('\xEF\xBB\xBF')) text = text.slice(3);
  const events = [];
  const lines = text.split('\n');
  for (let i = 0; i < lines.length; ++i) {
    let line = lines[i];
    const hash = line.indexOf('#');
    if (hash >= 0) line = line.slice(0, hash);
    const words = splitWords(line);
    if (words.length === 0) continue;
    let problem = null;
    let when = null;
    let key = null;
    let down = false;
    if (words.length !== 3) {
      problem = "expected '<when> <KEY> <down|up>'";
    } else if ((when = parseWhen(words[0])) === null) {
      problem = "<when> must be a presentation index (0, 1, ...) or 'wait'";
    } else if ((key = parseKey(words[1])) === null) {
      problem = 'unknown key (LEFT RIGHT UP DOWN SPACE RETURN ESCAPE F12 or 0x00..0xFF)';
    } else if (words[2] === 'down') {
      down = true;
    } else if (words[2] !== 'up') {
      problem = "the last word must be 'down' or 'up'";
    }
    if (problem !== null) return { error: `line ${i + 1}: ${problem}` };
    events.push({ atWait: when.atWait, present: when.present, virtualKey: key, down });
  }
  return { events };
}

module.exports = { parseKeyScript };
