'use strict';
// The options of web-replay: those of the native replay tool that a browser run can honour,
// read by the same rules (the same numbers accepted, the same messages), plus --site.

const HELP = `usage: web-replay [options]
  --keys FILE            key script: '<when> <KEY> <down|up>' per line
  --max-presents N       stop the run after N presentations (default 100000,
                         none when --game-frames is given)
  --game-frames N        stop the run after N game frames
  --ms-per-present X     virtual milliseconds per presentation (default 16.667)
  --png DIR              write every presented frame as DIR/NNNNNN.png
  --png-list A,B,...     only these presentations
  --depth 16|24|32       display depth chosen in the start-up dialog
  --dialog go|exit       the start-up dialog's answer
  --quiet                no line per frame, only the closing line
  --site DIR             the browser build's site (default: build-web/site/ of this
                         repository)
The run happens in headless Chromium (/usr/bin/chromium, or $VROK_CHROMIUM) on the page's
replay mode; the transcript and the frames are those of vrok-replay for the same options.`;

// Options of the native tool that need its headless backend.
const NATIVE_ONLY = new Set([
  '--export-resources',
  '--modes',
  '--fail',
  '--random-keys',
  '--clock-offset-hours',
  '--check-invariants',
]);

class UsageError extends Error {}

function usage(problem) {
  throw new UsageError(problem);
}

// A whole decimal number as a C library's strtol reads it (leading white space and a sign
// allowed, nothing after the digits), in [low, high].
function parseNumber(text, option, low, high) {
  const match = /^[ \t\n\v\f\r]*([+-]?[0-9]+)$/.exec(text);
  const value = match ? Number(match[1]) : NaN;
  if (!match || !(value >= low && value <= high))
    usage(`bad value for ${option}: '${text}'`);
  return value === 0 ? 0 : value;
}

// A floating-point number as strtod reads it: decimal with an optional exponent, hexadecimal
// with an optional binary exponent, or infinity / nan (refused by the caller's range).
function parseDouble(text) {
  const body = text.replace(/^[ \t\n\v\f\r]*/, '');
  const decimal = /^[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?$/;
  if (decimal.test(body)) return Number(body);
  const hex = /^([+-]?)0[xX]([0-9a-fA-F]*)(?:\.([0-9a-fA-F]*))?(?:[pP]([+-]?[0-9]+))?$/.exec(body);
  if (hex && (hex[2] + (hex[3] || '')).length > 0) {
    const digits = hex[2] + (hex[3] || '');
    const exponent = Number(hex[4] || '0') - 4 * (hex[3] || '').length;
    const value = Number(BigInt('0x' + digits)) * Math.pow(2, exponent);
    return hex[1] === '-' ? -value : value;
  }
  if (/^[+-]?(inf|infinity|nan)$/i.test(body)) return body.startsWith('-') ? -Infinity : NaN;
  return NaN;
}

// Comma-separated parts as a line reader splitting on ',' gives them: no part after a
// final comma.
function splitCommas(text) {
  const parts = text.split(',');
  if (parts[parts.length - 1] === '') parts.pop();
  return parts;
}

// The options in `argv` (without node and the script): an options record, or { help: true }.
// Throws UsageError with the message vrok-replay would print.
function parseOptions(argv) {
  const options = {
    keysPath: '',
    maxPresents: 100000,
    maxPresentsGiven: false,
    gameFrames: 0,
    msPerPresent: 16.667,
    pngDir: '',
    pngList: new Set(), // empty: every frame
    depth: 0,
    dialog: 'go',
    quiet: false,
    site: '',
  };
  for (let i = 0; i < argv.length; ++i) {
    const arg = argv[i];
    if (arg === '--help' || arg === '-h') return { help: true };
    if (arg === '--check-invariants') usage(`${arg} needs the headless backend: use vrok-replay`);
    if (arg === '--quiet') {
      options.quiet = true;
      continue;
    }
    if (i + 1 >= argv.length) usage(`unknown option or missing value: '${arg}'`);
    const value = argv[++i];
    if (NATIVE_ONLY.has(arg)) {
      usage(`${arg} needs the headless backend: use vrok-replay`);
    } else if (arg === '--keys') {
      options.keysPath = value;
    } else if (arg === '--max-presents') {
      options.maxPresents = parseNumber(value, '--max-presents', 0, 1000000000);
      options.maxPresentsGiven = true;
    } else if (arg === '--game-frames') {
      options.gameFrames = parseNumber(value, '--game-frames', 1, 1000000000);
    } else if (arg === '--ms-per-present') {
      const ms = parseDouble(value);
      if (value === '' || !(ms >= 0) || ms > 1e9)
        usage(`bad value for --ms-per-present: '${value}'`);
      options.msPerPresent = ms;
    } else if (arg === '--png') {
      options.pngDir = value;
    } else if (arg === '--png-list') {
      for (const part of splitCommas(value))
        options.pngList.add(parseNumber(part, '--png-list', 0, 1000000000));
    } else if (arg === '--depth') {
      options.depth = parseNumber(value, '--depth', 16, 32);
      if (options.depth !== 16 && options.depth !== 24 && options.depth !== 32)
        usage(`bad value for --depth: '${value}' (16, 24 or 32)`);
    } else if (arg === '--dialog') {
      if (value !== 'go' && value !== 'exit') usage(`bad value for --dialog: '${value}' (go or exit)`);
      options.dialog = value;
    } else if (arg === '--site') {
      options.site = value;
    } else {
      usage(`unknown option: '${arg}'`);
    }
  }
  return options;
}

module.exports = { HELP, UsageError, parseOptions };
