'use strict';
// The options of web-replay: those of the native replay tool that a browser run can honour,
// read by the same rules (the same numbers accepted, the same messages), plus --site.

const HELP = `usage: web-replay [options]
  --keys FILE            key script: '<when> <KEY> <down|up>' per line (a regular
                         file of at most 1 MiB; keys from presentation 1 on, or 'wait')
  --max-presents N       stop the run after N presentations (default 100000,
                         none when --game-frames is given)
  --game-frames N        stop the run after N game frames; without --max-presents,
                         the run also stops (exit code 5) when the title phase is
                         still on after the key script's last event
  --ms-per-present X     virtual milliseconds per presentation, 0 to 60000
                         (default 16.667)
  --png DIR              write every presented frame as DIR/NNNNNN.png (DIR and its
                         parents are made); a frame that cannot be written ends the
                         run at once (exit code 4)
  --png-list A,B,...     only these presentations (with --png)
  --depth 16|24|32       display depth chosen in the start-up dialog
  --dialog go|exit       the start-up dialog's answer
  --quiet                no line per frame, only the closing line
  --site DIR             the browser build's site (default: build-web/site/ of this
                         repository)
The run happens in headless Chromium (/usr/bin/chromium, or $VROK_CHROMIUM) on the page's
replay mode; the transcript and the frames are those of vrok-replay for the same options.
Numbers are plain digits (--ms-per-present also takes a decimal fraction); lists are items
joined by single commas, without spaces. Exit codes: 0 the run ended as asked; 1 the browser
or the page failed; 2 an option or input refused (before the run); 4 a frame could not be
written; 5 --game-frames cannot be reached. The closing line's exitCode is the same code.`;

// Options of the native tool that need its headless backend.
const NATIVE_ONLY = new Set([
  '--export-resources',
  '--modes',
  '--fail',
  '--random-keys',
  '--clock-offset-hours',
  '--check-invariants',
]);

// One virtual minute per presentation at most, as for vrok-replay.
const MAX_MS_PER_PRESENT = 60000;

class UsageError extends Error {}

function usage(problem) {
  throw new UsageError(problem);
}

function allDigits(text) {
  return /^[0-9]+$/.test(text);
}

// Plain digits only, in [low, high].
function parseNumber(text, option, low, high) {
  const value = allDigits(text) ? Number(text) : NaN;
  if (!(value >= low && value <= high))
    usage(`bad value for ${option}: '${text}' (a number from ${low} to ${high})`);
  return value;
}

// A decimal number with an optional fraction and exponent, as strtod reads one that starts
// with a digit or a point: no sign, spaces, hexadecimal, "inf" or "nan".
function parseMilliseconds(text) {
  const ok = /^([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?$/.test(text);
  const value = ok ? Number(text) : NaN;
  if (!(value >= 0 && value <= MAX_MS_PER_PRESENT))
    usage(`bad value for --ms-per-present: '${text}' (0 to 60000)`);
  return value;
}

// Items joined by single commas: none of them empty (no leading, trailing or doubled comma).
function splitCommas(text, option) {
  const parts = text.split(',');
  if (parts.some((part) => part === '')) usage(`empty item in ${option}: '${text}'`);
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
    // An empty value is a mistake (an unset shell variable, say), never "absent" or "all".
    if (value === '') usage(`empty value for ${arg}`);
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
      options.msPerPresent = parseMilliseconds(value);
    } else if (arg === '--png') {
      options.pngDir = value;
    } else if (arg === '--png-list') {
      for (const part of splitCommas(value, '--png-list'))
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
  if (options.pngList.size > 0 && options.pngDir === '') usage('--png-list needs --png');
  return options;
}

module.exports = { HELP, UsageError, parseOptions };
