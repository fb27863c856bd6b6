#!/usr/bin/env python3
"""Render the background music score (res/music/score.txt) into an XM module.

Everything in the module is made here: the instruments are synthesised as
16-bit sample data, the patterns are assembled from the score's tracks.  The
output depends only on the score, so every run writes the same bytes.

    gen_music.py [--score FILE] [--out FILE]   build the module
    gen_music.py --check FILE                  walk an XM file and report any
                                               size or range field that is off
"""

import argparse
import math
import os
import re
import struct
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_SCORE = os.path.join(ROOT, "res", "music", "score.txt")
DEFAULT_OUT = os.path.join(ROOT, "res", "music", "148.xm")

TRACKER_NAME = "Vrok gen"
C4_HZ = 440.0 * 2.0 ** (-9 / 12)  # middle C, equal temperament at A = 440 Hz
XM_C4_RATE = 8363                 # playback rate of an untuned sample at C-4
DRUM_RATE = 4 * XM_C4_RATE        # drums are rendered at the rate C-4 plays them with relnote +24
NOTE_OFF = 97
INSTRUMENT_HEADER_SIZE = 263      # the customary size: 243 bytes in use, the rest reserved
SAMPLE_HEADER_SIZE = 40

WAVES_TONAL = ("pulse", "triangle", "saw")
WAVES_DRUM = ("kick", "snare", "hat", "openhat")
NOTE_NAMES = {"C-": 0, "C#": 1, "D-": 2, "D#": 3, "E-": 4, "F-": 5,
              "F#": 6, "G-": 7, "G#": 8, "A-": 9, "A#": 10, "B-": 11}


class ScoreError(Exception):
    pass


# --------------------------------------------------------------------------- score

class Instrument:
    def __init__(self, num, name):
        self.num = num
        self.name = name
        self.wave = None
        self.duty = 50.0
        self.amp = 0.9
        self.vol = 64
        self.pan = 128
        self.env = []          # [(tick, level)]
        self.sustain = None    # index into env
        self.fadeout = 0
        self.vib = (0, 0, 0, 0)
        self.period = 64       # about this many samples per cycle of a tonal wave
        self.harmonics = 28


class Song:
    def __init__(self):
        self.path = "score"
        self.title = "untitled"
        self.speed = 6
        self.bpm = 125
        self.channels = []     # [(name, default instrument)]
        self.instruments = {}  # num -> Instrument
        self.drums = {}        # letter -> (instrument, note)
        self.tracks = {}       # name -> [token, ...]
        self.patterns = []     # [(name, rows, {channel: [item, ...]}, line)]
        self.order = []
        self.restart = 0


def parse_note(text):
    """'C-4' / 'F#3' -> XM note number (C-0 = 1), or None when it is not a note."""
    m = re.fullmatch(r"([A-G][-#])([0-7])", text)
    if not m or m.group(1) not in NOTE_NAMES:
        return None
    return int(m.group(2)) * 12 + NOTE_NAMES[m.group(1)] + 1


def parse_envelope(text):
    points, sustain = [], None
    for i, item in enumerate(text.split(",")):
        m = re.fullmatch(r"(\d+):(\d+)(\*?)", item)
        if not m:
            raise ScoreError(f"bad envelope point '{item}' (want tick:level, '*' marks sustain)")
        tick, level = int(m.group(1)), int(m.group(2))
        if level > 64:
            raise ScoreError(f"envelope level {level} above 64")
        if points and tick <= points[-1][0]:
            raise ScoreError("envelope ticks must rise")
        if m.group(3):
            if sustain is not None:
                raise ScoreError("envelope has two sustain points")
            sustain = i
        points.append((tick, level))
    if not points or points[0][0] != 0 or len(points) > 12 or points[-1][0] > 0xFFFF:
        raise ScoreError("envelope needs 1..12 points starting at tick 0")
    return points, sustain


def set_instrument_option(inst, key, value):
    def number(lo, hi, conv=int):
        try:
            v = conv(value)
        except ValueError:
            raise ScoreError(f"{key}={value} is not a number")
        if not lo <= v <= hi:
            raise ScoreError(f"{key}={value} outside {lo}..{hi}")
        return v

    if key == "wave":
        if value not in WAVES_TONAL + WAVES_DRUM:
            raise ScoreError(f"unknown wave '{value}'")
        inst.wave = value
    elif key == "duty":
        inst.duty = number(1, 99, float)
    elif key == "amp":
        inst.amp = number(0.01, 1.0, float)
    elif key == "vol":
        inst.vol = number(0, 64)
    elif key == "pan":
        inst.pan = number(0, 255)
    elif key == "env":
        inst.env, inst.sustain = parse_envelope(value)
    elif key == "fadeout":
        inst.fadeout = number(0, 0xFFF)
    elif key == "period":
        inst.period = number(8, 4096)
    elif key == "harmonics":
        inst.harmonics = number(1, 512)
    elif key == "vib":
        parts = value.split(",")
        if len(parts) != 4 or not all(p.isdigit() for p in parts):
            raise ScoreError("vib wants type,sweep,depth,rate")
        t, sweep, depth, rate = map(int, parts)
        if t > 3 or sweep > 255 or depth > 15 or rate > 63:
            raise ScoreError("vib outside type 0..3, sweep 0..255, depth 0..15, rate 0..63")
        inst.vib = (t, sweep, depth, rate)
    else:
        raise ScoreError(f"unknown instrument option '{key}'")


def parse_score(text, path="score"):
    song = Song()
    song.path = path
    block = None  # ("track", name) or ("pattern", index)
    for lineno, raw in enumerate(text.splitlines(), 1):
        # '#' opens a comment only at the start of a word, so C#4 stays a note
        line = re.sub(r"(^|\s)#.*", "", raw).rstrip()
        if not line.strip():
            continue
        try:
            words = line.split()
            if line[0].isspace():
                if block is None:
                    raise ScoreError("indented line outside a track or pattern")
                if block[0] == "track":
                    song.tracks[block[1]].extend((w, lineno) for w in words)
                else:
                    name, rows, chans, _ = song.patterns[block[1]]
                    if words[0] in chans:
                        raise ScoreError(f"channel '{words[0]}' given twice in pattern {name}")
                    chans[words[0]] = (words[1:], lineno)
                continue
            block = None
            key, args = words[0], words[1:]
            if key == "song":
                song.title = " ".join(args)
                if len(song.title.encode("latin-1")) > 20:
                    raise ScoreError("song title longer than 20 characters")
            elif key in ("speed", "bpm"):
                if len(args) != 1 or not args[0].isdigit():
                    raise ScoreError(f"{key} wants one number")
                v = int(args[0])
                if key == "speed" and not 1 <= v <= 31:
                    raise ScoreError("speed outside 1..31")
                if key == "bpm" and not 32 <= v <= 255:
                    raise ScoreError("bpm outside 32..255")
                setattr(song, key, v)
            elif key == "channel":
                if len(args) != 2 or not args[1].isdigit():
                    raise ScoreError("channel wants NAME INSTRUMENT")
                if any(c[0] == args[0] for c in song.channels):
                    raise ScoreError(f"channel '{args[0]}' defined twice")
                song.channels.append((args[0], int(args[1])))
            elif key == "instrument":
                if len(args) < 2 or not args[0].isdigit():
                    raise ScoreError("instrument wants NUM NAME key=value...")
                inst = Instrument(int(args[0]), args[1])
                if inst.num in song.instruments or not 1 <= inst.num <= 128:
                    raise ScoreError(f"instrument number {inst.num} reused or outside 1..128")
                for opt in args[2:]:
                    if "=" not in opt:
                        raise ScoreError(f"instrument option '{opt}' wants key=value")
                    set_instrument_option(inst, *opt.split("=", 1))
                if inst.wave is None:
                    raise ScoreError("instrument without wave=")
                if len(inst.name) > 22:
                    raise ScoreError("instrument name longer than 22 characters")
                song.instruments[inst.num] = inst
            elif key == "drum":
                if len(args) not in (2, 3) or not re.fullmatch(r"[H-Z]", args[0]) \
                        or not args[1].isdigit():
                    raise ScoreError("drum wants LETTER(H..Z) INSTRUMENT [NOTE]")
                note = parse_note(args[2]) if len(args) == 3 else parse_note("C-4")
                if note is None:
                    raise ScoreError(f"bad drum note '{args[2]}'")
                song.drums[args[0]] = (int(args[1]), note)
            elif key == "track":
                if len(args) != 1 or not re.fullmatch(r"[A-Za-z]\w*", args[0]):
                    raise ScoreError("track wants one NAME")
                if args[0] in song.tracks:
                    raise ScoreError(f"track '{args[0]}' defined twice")
                song.tracks[args[0]] = []
                block = ("track", args[0])
            elif key == "pattern":
                if len(args) != 2 or not args[1].isdigit() or not 1 <= int(args[1]) <= 256:
                    raise ScoreError("pattern wants NAME ROWS(1..256)")
                if any(p[0] == args[0] for p in song.patterns):
                    raise ScoreError(f"pattern '{args[0]}' defined twice")
                song.patterns.append((args[0], int(args[1]), {}, lineno))
                block = ("pattern", len(song.patterns) - 1)
            elif key == "order":
                if song.order:
                    raise ScoreError("order given twice")
                names = [p[0] for p in song.patterns]
                if args.count("|") > 1:
                    raise ScoreError("order has more than one restart mark '|'")
                for a in args:
                    if a == "|":
                        song.restart = len(song.order)
                    elif a in names:
                        song.order.append(names.index(a))
                    else:
                        raise ScoreError(f"order names unknown pattern '{a}'")
                if not 1 <= len(song.order) <= 256 or song.restart >= len(song.order):
                    raise ScoreError("order needs 1..256 entries and a restart mark before one")
            else:
                raise ScoreError(f"unknown keyword '{key}'")
        except ScoreError as e:
            raise ScoreError(f"{path}:{lineno}: {e}") from None

    if not song.channels or len(song.channels) % 2 or len(song.channels) > 32:
        raise ScoreError(f"{path}: need an even number of channels, 2..32")
    if not song.order:
        raise ScoreError(f"{path}: no order list")
    nums = sorted(song.instruments)
    if nums != list(range(1, len(nums) + 1)):
        raise ScoreError(f"{path}: instruments must be numbered 1..n without gaps")
    for name, inst in song.channels:
        if inst not in song.instruments:
            raise ScoreError(f"{path}: channel {name} uses undefined instrument {inst}")
    for letter, (inst, _) in song.drums.items():
        if inst not in song.instruments:
            raise ScoreError(f"{path}: drum {letter} uses undefined instrument {inst}")
    return song


# --------------------------------------------------------------------------- patterns

TOKEN = re.compile(
    r"(?:(?P<note>[A-G][-#][0-7])|(?P<off>===)|(?P<drum>[H-Z]))?"
    r"(?:@(?P<inst>\d+))?(?:v(?P<vol>\d+))?(?:x(?P<fx>[0-9A-Z])(?P<param>[0-9A-F]{2}))?")


def expand_item(song, item, lineno):
    """One entry of a pattern's channel line -> ([(token, line)], transpose)."""
    m = re.fullmatch(r"_(\d+)", item)
    if m:
        return [(".", lineno)] * int(m.group(1)), 0
    m = re.fullmatch(r"([A-Za-z]\w*?)([+-]\d+)?(?:\*(\d+))?", item)
    if not m or m.group(1) not in song.tracks:
        raise ScoreError(f"{song.path}:{lineno}: unknown track or bad item '{item}'")
    tokens = song.tracks[m.group(1)] * int(m.group(3) or 1)
    return tokens, int(m.group(2) or 0)


def channel_cells(song, chan_index, items, rows, lineno):
    """A channel's rows of a pattern as XM cells (note, inst, vol, fx, param)."""
    name, default_inst = song.channels[chan_index]
    cells = []
    for item in items:
        tokens, transpose = expand_item(song, item, lineno)
        for tok, tok_line in tokens:
            try:
                cells.extend(token_cells(song, tok, transpose, default_inst, cells))
            except ScoreError as e:
                raise ScoreError(f"{song.path}:{tok_line}: {e}") from None
    if len(cells) != rows:
        raise ScoreError(f"{song.path}:{lineno}: channel {name} has {len(cells)} rows, "
                         f"the pattern {rows}")
    return cells


def token_cells(song, tok, transpose, default_inst, previous):
    m = re.fullmatch(r"\.(\d*)", tok)
    if m:
        return [(0, 0, 0, 0, 0)] * int(m.group(1) or 1)
    if tok == "~":
        if not previous:
            raise ScoreError("'~' on a pattern's first row has no effect to repeat")
        return [(0, 0, 0) + previous[-1][3:]]
    m = TOKEN.fullmatch(tok)
    if not m or not tok:
        raise ScoreError(f"bad token '{tok}'")
    note = inst = vol = fx = param = 0
    if m.group("note"):
        note = parse_note(m.group("note")) + transpose
        if not 1 <= note <= 96:
            raise ScoreError(f"'{tok}' transposed by {transpose} leaves the note range")
        inst = default_inst
    elif m.group("off"):
        note = NOTE_OFF
    elif m.group("drum"):
        if m.group("drum") not in song.drums:
            raise ScoreError(f"undefined drum '{m.group('drum')}'")
        inst, note = song.drums[m.group("drum")]
    if m.group("inst"):
        inst = int(m.group("inst"))
        if inst not in song.instruments:
            raise ScoreError(f"undefined instrument in '{tok}'")
    if m.group("vol"):
        v = int(m.group("vol"))
        if v > 64:
            raise ScoreError(f"volume above 64 in '{tok}'")
        vol = 0x10 + v
    if m.group("fx"):
        fx, param = int(m.group("fx"), 36), int(m.group("param"), 16)
    return [(note, inst, vol, fx, param)]


def build_patterns(song):
    names = [c[0] for c in song.channels]
    patterns = []
    for name, rows, chans, lineno in song.patterns:
        for extra in sorted(set(chans) - set(names)):
            raise ScoreError(f"{song.path}:{chans[extra][1]}: unknown channel '{extra}'")
        grid = []
        for ci in range(len(names)):
            items, line = chans.get(names[ci], ([f"_{rows}"], lineno))
            try:
                grid.append(channel_cells(song, ci, items, rows, line))
            except ScoreError as e:
                raise ScoreError(f"{e} (pattern {name})") from None
        patterns.append([[grid[c][r] for c in range(len(names))] for r in range(rows)])
    return patterns


# --------------------------------------------------------------------------- synthesis

def loop_shape(period):
    """(relnote, frames, cycles) for a tonal loop of about `period` samples a cycle.

    Players round finetune coarsely (some to 1/16 semitone), so the tuning is
    put into the loop instead: relnote alone fixes the rate C-4 plays at, and
    the loop holds the smallest whole number of cycles whose length in frames
    comes within 0.1 cent of middle C at that rate.
    """
    rel = round(12.0 * math.log2(C4_HZ * period / XM_C4_RATE))
    exact = XM_C4_RATE * 2.0 ** (rel / 12) / C4_HZ  # samples per cycle, not whole
    best = None
    for cycles in range(1, 257):
        frames = round(cycles * exact)
        cents = abs(1200.0 * math.log2(exact * cycles / frames))
        if best is None or cents < best[0] - 1e-9:
            best = (cents, frames, cycles)
        if cents < 0.1:
            break
    return rel, best[1], best[2]


def tonal_wave(inst, frames, cycles):
    """`cycles` band-limited cycles of the instrument's wave in `frames` samples, peak 1.

    Built from its Fourier series up to `harmonics` (and below the Nyquist
    limit of one cycle), each term weighted with the Lanczos sigma so the cut
    does not ring.  The loop holds whole cycles, so its seam is part of the wave.
    """
    top = min(inst.harmonics, int(frames / cycles / 2) - 1)
    d = inst.duty / 100.0
    out = []
    for i in range(frames):
        t = i * cycles / frames
        s = 0.0
        for k in range(1, top + 1):
            x = math.pi * k / (top + 1)
            sigma = math.sin(x) / x
            if inst.wave == "pulse":
                a = 4.0 / (k * math.pi) * math.sin(k * math.pi * d)
                s += sigma * a * math.cos(2 * math.pi * k * (t - d / 2))
            elif inst.wave == "saw":
                s -= sigma * 2.0 / (k * math.pi) * math.sin(2 * math.pi * k * t)
            elif k % 2:  # triangle: odd harmonics only
                sign = 1 if (k // 2) % 2 == 0 else -1
                s += sigma * sign * 8.0 / (math.pi * k) ** 2 * math.sin(2 * math.pi * k * t)
        out.append(s)
    peak = max(abs(v) for v in out)
    return [v / peak for v in out]


class Noise:
    """xorshift32: the same hiss on every run and every machine."""

    def __init__(self, seed):
        self.x = seed

    def next(self):
        x = self.x
        x ^= (x << 13) & 0xFFFFFFFF
        x ^= x >> 17
        x ^= (x << 5) & 0xFFFFFFFF
        self.x = x
        return x / 2147483648.0 - 1.0


def drum_wave(wave):
    rate = DRUM_RATE
    seconds = {"kick": 0.30, "snare": 0.24, "hat": 0.07, "openhat": 0.32}[wave]
    n = int(seconds * rate)
    noise = Noise({"kick": 0x1234567, "snare": 0x2545F49, "hat": 0x7A3B1C5,
                   "openhat": 0x51ED270}[wave])
    out = []
    phase = 0.0
    prev = low = 0.0
    for i in range(n):
        t = i / rate
        r = noise.next()
        if wave == "kick":
            # a sine falling from 150 Hz to 45 Hz, with a short noise click on the attack
            f = 45.0 + 105.0 * math.exp(-t / 0.035)
            phase += 2 * math.pi * f / rate
            v = math.sin(phase) * math.exp(-t / 0.12) + 0.25 * r * math.exp(-t / 0.003)
        elif wave == "snare":
            # body tone plus noise softened by a one-pole low-pass
            low += 0.45 * (r - low)
            v = (0.55 * math.sin(2 * math.pi * 185.0 * t) * math.exp(-t / 0.045)
                 + 0.9 * low * math.exp(-t / 0.08))
        else:
            # hi-hats: first difference of white noise keeps only the top end
            decay = 0.016 if wave == "hat" else 0.10
            v = (r - prev) * 0.5 * math.exp(-t / decay)
            prev = r
        out.append(v)
    peak = max(abs(v) for v in out)
    out = [v / peak for v in out]
    fade = int(0.006 * rate)  # short fade so the one-shot ends on silence, not a step
    for i in range(fade):
        out[n - fade + i] *= (fade - 1 - i) / fade
    return out


def tuning(rate_at_c4):
    """Relative note and finetune that make XM's C-4 play the sample at rate_at_c4."""
    semis = 12.0 * math.log2(rate_at_c4 / XM_C4_RATE)
    rel = round(semis)
    fine = round((semis - rel) * 128)
    if fine > 127:
        rel, fine = rel + 1, fine - 128
    return rel, fine


def make_sample(inst):
    """(16-bit frames, loop start, loop length in frames, relnote, finetune)."""
    if inst.wave in WAVES_TONAL:
        rel, count, cycles = loop_shape(inst.period)
        frames = tonal_wave(inst, count, cycles)
        # the loop's cycle sounds C4 when played at C4_HZ * count / cycles; what
        # relnote leaves over goes to finetune (a fraction of a cent here)
        rel, fine = tuning(C4_HZ * count / cycles)
        loop = (0, count)
    else:
        frames = drum_wave(inst.wave)
        rel, fine = tuning(DRUM_RATE)
        loop = None
    scale = inst.amp * 32767
    data = [max(-32768, min(32767, int(round(v * scale)))) for v in frames]
    return data, loop, rel, fine


# --------------------------------------------------------------------------- XM writer

def fixed(text, size):
    b = text.encode("latin-1")[:size]
    return b + b"\0" * (size - len(b))


def pack_pattern(rows):
    out = bytearray()
    for row in rows:
        for note, inst, vol, fx, param in row:
            fields = (note, inst, vol, fx, param)
            mask = sum(1 << i for i, f in enumerate(fields) if f)
            if mask == 0x1F:
                out += bytes(fields)
            else:
                out.append(0x80 | mask)
                out += bytes(f for f in fields if f)
    return bytes(out)


def instrument_bytes(inst):
    data, loop, rel, fine = make_sample(inst)
    env = inst.env
    vol_type = (1 if env else 0) | (2 if inst.sustain is not None else 0)
    head = struct.pack("<I22sBHI", INSTRUMENT_HEADER_SIZE, fixed(inst.name, 22), 0, 1,
                       SAMPLE_HEADER_SIZE)
    head += bytes(96)  # every note plays sample 0
    points = b"".join(struct.pack("<HH", t, v) for t, v in env)
    head += points + bytes(48 - len(points))
    head += bytes(48)  # no panning envelope
    head += struct.pack("<14B", len(env), 0, inst.sustain or 0, 0, 0, 0, 0, 0,
                        vol_type, 0, *inst.vib)
    head += struct.pack("<HH", inst.fadeout, 0)
    head += bytes(INSTRUMENT_HEADER_SIZE - len(head))

    loop_start, loop_len = loop or (0, 0)
    sample_type = 0x10 | (1 if loop else 0)  # 16-bit, forward loop for the tonal waves
    head += struct.pack("<IIIBbBBbB22s", 2 * len(data), 2 * loop_start, 2 * loop_len,
                        inst.vol, fine, sample_type, inst.pan, rel, 0, fixed(inst.name, 22))
    prev, deltas = 0, bytearray()
    for v in data:
        deltas += struct.pack("<H", (v - prev) & 0xFFFF)
        prev = v
    return head + bytes(deltas)


def build_module(song):
    patterns = build_patterns(song)
    out = bytearray(b"Extended Module: ")
    out += fixed(song.title, 20) + b"\x1a" + fixed(TRACKER_NAME, 20)
    out += struct.pack("<HIHHHHHHHH", 0x0104, 276, len(song.order), song.restart,
                       len(song.channels), len(patterns), len(song.instruments),
                       1, song.speed, song.bpm)  # flags 1: linear frequency table
    out += bytes(song.order) + bytes(256 - len(song.order))
    for rows in patterns:
        data = pack_pattern(rows)
        out += struct.pack("<IBHH", 9, 0, len(rows), len(data)) + data
    for num in sorted(song.instruments):
        out += instrument_bytes(song.instruments[num])
    return bytes(out)


# --------------------------------------------------------------------------- checker

def check_module(blob):
    """Walk an XM module field by field; return a list of problems (empty when sound)."""
    problems = []

    def need(cond, what):
        if not cond:
            problems.append(what)
        return cond

    if not need(len(blob) >= 336 and blob[:17] == b"Extended Module: ", "no XM signature"):
        return problems
    need(blob[37] == 0x1A, "byte 37 is not 0x1A")
    version, hsize, length, restart, chans, npat, ninst, flags, speed, bpm = \
        struct.unpack_from("<HIHHHHHHHH", blob, 58)
    need(version == 0x0104, f"version {version:#x}")
    need(hsize == 276, f"header size {hsize}")
    need(1 <= length <= 256 and restart < length, f"song length {length}, restart {restart}")
    need(2 <= chans <= 32 and chans % 2 == 0, f"{chans} channels")
    need(1 <= npat <= 256 and 1 <= ninst <= 128, f"{npat} patterns, {ninst} instruments")
    need(flags == 1 and 1 <= speed <= 31 and 32 <= bpm <= 255, "flags/speed/bpm")
    need(all(o < npat for o in blob[80:80 + length]), "order names a missing pattern")
    need(not any(blob[80 + length:336]), "order table tail not zero")
    pos = 60 + hsize
    for p in range(npat):
        if not need(pos + 9 <= len(blob), f"pattern {p} header past end"):
            return problems
        plen, ptype, rows, size = struct.unpack_from("<IBHH", blob, pos)
        need(plen == 9 and ptype == 0 and 1 <= rows <= 256, f"pattern {p} header")
        pos += plen
        end, cells = pos + size, 0
        while pos < end:
            b = blob[pos]
            mask = b & 0x1F if b & 0x80 else 0x1F
            pos += 1 if b & 0x80 else 0
            fields = [0] * 5
            for i in range(5):
                if mask & (1 << i):
                    fields[i] = blob[pos] if pos < len(blob) else 0
                    pos += 1
            vol_ok = fields[2] == 0 or 0x10 <= fields[2] <= 0x50 or fields[2] >= 0x60
            need(fields[0] <= NOTE_OFF and fields[1] <= ninst and vol_ok and fields[3] <= 35,
                 f"pattern {p} cell {cells}: {fields}")
            cells += 1
        need(pos == end and cells == rows * chans,
             f"pattern {p}: {cells} cells in {size} bytes, want {rows * chans}")
    for i in range(ninst):
        if not need(pos + 29 <= len(blob), f"instrument {i + 1} past end"):
            return problems
        isize, _, itype, nsmp = struct.unpack_from("<I22sBH", blob, pos)
        need(itype == 0 and nsmp <= 16, f"instrument {i + 1} type/sample count")
        if nsmp == 0:
            pos += isize
            continue
        shsize = struct.unpack_from("<I", blob, pos + 29)[0]
        need(isize >= 243 and shsize == SAMPLE_HEADER_SIZE, f"instrument {i + 1} header sizes")
        nvol, _, sus = blob[pos + 225:pos + 228]
        vtype = blob[pos + 233]
        need(nvol <= 12 and (not vtype & 1 or (nvol >= 1 and (not vtype & 2 or sus < nvol))),
             f"instrument {i + 1} volume envelope")
        pts = [struct.unpack_from("<HH", blob, pos + 129 + 4 * k) for k in range(nvol)]
        need(all(a[0] < b[0] for a, b in zip(pts, pts[1:])) and all(v <= 64 for _, v in pts),
             f"instrument {i + 1} envelope points")
        need(struct.unpack_from("<H", blob, pos + 239)[0] <= 0xFFF, f"instrument {i + 1} fadeout")
        pos += isize
        data_len = 0
        for s in range(nsmp):
            slen, lstart, llen, vol, _, stype, _, _, packing = \
                struct.unpack_from("<IIIBbBBbB", blob, pos)
            wide = stype & 0x10
            need(vol <= 64 and packing == 0 and stype & 3 != 3, f"sample {i + 1}.{s} header")
            need(not wide or slen % 2 == 0 and lstart % 2 == 0 and llen % 2 == 0,
                 f"sample {i + 1}.{s} 16-bit sizes odd")
            need(not stype & 3 or (llen > 0 and lstart + llen <= slen),
                 f"sample {i + 1}.{s} loop outside the sample")
            data_len += slen
            pos += shsize
        pos += data_len
    need(pos == len(blob), f"module ends at {len(blob)}, structure at {pos}")
    return problems


# --------------------------------------------------------------------------- main

def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--score", default=DEFAULT_SCORE)
    ap.add_argument("--out", default=DEFAULT_OUT)
    ap.add_argument("--check", metavar="XM", help="only check an existing module")
    args = ap.parse_args(argv)

    if args.check:
        with open(args.check, "rb") as f:
            problems = check_module(f.read())
        for p in problems:
            print(f"{args.check}: {p}", file=sys.stderr)
        return 1 if problems else 0

    try:
        with open(args.score, encoding="utf-8") as f:
            song = parse_score(f.read(), args.score)
        blob = build_module(song)
    except ScoreError as e:
        print(f"gen_music: {e}", file=sys.stderr)
        return 1
    problems = check_module(blob)
    if problems:
        print("gen_music: internal error, module fails its own check: " + "; ".join(problems),
              file=sys.stderr)
        return 1
    with open(args.out, "wb") as f:
        f.write(blob)
    return 0


if __name__ == "__main__":
    sys.exit(main())
