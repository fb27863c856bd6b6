#!/usr/bin/env python3
"""Builds every picture of the game from the text sources in res/sprites/.

Writes res/images/<id>.tga (uncompressed 32-bit true colour, bottom-left origin),
res/preview.png, a contact sheet of all pictures enlarged 4x for review, and
res/icons/vrok-<size>.png, the window icon (picture 102) as the desktop icon:
RGBA PNGs at 32, 64, 128 and 256 pixels, enlarged by whole pixels.

Sources (all plain text, see the comments at the top of each file):
  font.txt     proportional 7-row pixel font (banner, title text, preview labels)
  *.txt        'palette' blocks and 'image' grids, one character per pixel
  banner.txt   the hit banner: a line of text rendered with the font
  title.txt    the attract screen: sky, stars, logo letter grids and a layout

Only the Python standard library is used and nothing depends on the clock or on
dictionary order of the file system, so two runs give byte-identical output.

  python3 tools/gen_images.py                     regenerate everything
  python3 tools/gen_images.py --lit-preview X Y OUT.png
        also write the title lit by the run-time light rays from (X, Y)
  python3 tools/gen_images.py --zoom ID N OUT.png
        also write picture ID alone, enlarged N times, on the checkerboard
"""

import math
import struct
import sys
import zlib
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SRC_DIR = ROOT / "res" / "sprites"
OUT_DIR = ROOT / "res" / "images"
PREVIEW = ROOT / "res" / "preview.png"
ICON_DIR = ROOT / "res" / "icons"


class SourceError(Exception):
    pass


# --------------------------------------------------------------------------
# Pictures
# --------------------------------------------------------------------------

class Picture:
    """A picture being built.

    px[y][x] is an RGB int (0xRRGGBB) for a visible pixel or None for a
    transparent one; y = 0 is the top row.  mode is one of
      'key'    transparent pixels are written as the key colour, alpha 0
      'opaque' no transparent pixels at all, alpha 0
      'alpha'  real alpha: 255 visible, 0 transparent (window icon)
    """

    def __init__(self, pid, w, h, mode, key=None, ext=False, name=""):
        self.id = pid
        self.w = w
        self.h = h
        self.mode = mode
        self.key = key
        self.ext = ext
        self.name = name
        self.px = [[None] * w for _ in range(h)]

    def copy_pixels(self):
        return [row[:] for row in self.px]


def parse_hex(text, where):
    t = text.strip().lower()
    if len(t) != 6 or any(c not in "0123456789abcdef" for c in t):
        raise SourceError(f"{where}: bad colour '{text}'")
    return int(t, 16)


def parse_size(text, where):
    try:
        w, h = text.lower().split("x")
        return int(w), int(h)
    except ValueError:
        raise SourceError(f"{where}: bad size '{text}'") from None


def rgb(c):
    return (c >> 16) & 255, (c >> 8) & 255, c & 255


def pack(r, g, b):
    return (r << 16) | (g << 8) | b


def scale_colour(c, f):
    r, g, b = rgb(c)
    return pack(*(max(0, min(255, int(round(v * f)))) for v in (r, g, b)))


def mix(a, b, t):
    ra, ga, ba = rgb(a)
    rb, gb, bb = rgb(b)
    return pack(*(int(round(x + (y - x) * t)) for x, y in ((ra, rb), (ga, gb), (ba, bb))))


# --------------------------------------------------------------------------
# Source parsing
# --------------------------------------------------------------------------

def strip_comment(line):
    """Drops a trailing '# comment' from a directive line (grids have none)."""
    i = line.find(" #")
    return line if i < 0 else line[:i]


def parse_options(words, where):
    opts = {}
    for w in words:
        if "=" in w:
            k, v = w.split("=", 1)
            opts[k] = v
        else:
            opts[w] = True
    return opts


def read_blocks(path):
    """Yields (header words, body lines, line number) for each block of a file.

    A block starts with a header line and ends with 'end'.  Lines starting
    with '#' and blank lines outside blocks are ignored.  Inside a block every
    line is kept verbatim (after stripping the surrounding white space), except
    comment lines, which there start with '# ' (grid rows never hold a space).
    """
    lines = path.read_text().splitlines()
    i = 0
    while i < len(lines):
        line = lines[i].strip()
        i += 1
        if not line or line.startswith("#"):
            continue
        header = strip_comment(line).split()
        start = i
        body = []
        while True:
            if i >= len(lines):
                raise SourceError(f"{path.name}:{start}: block '{header[0]}' has no 'end'")
            s = lines[i].strip()
            i += 1
            if s == "end":
                break
            if s.startswith("# ") or s == "#" or not s:
                continue
            body.append(s)
        yield header, body, start


def parse_palette_line(line, palette, where):
    line = strip_comment(line)
    for part in line.split(","):
        part = part.strip()
        if not part:
            continue
        if len(part) < 3 or part[1:].lstrip()[:1] != "=":
            raise SourceError(f"{where}: bad palette entry '{part}'")
        sym = part[0]
        val = part[1:].lstrip()[1:].strip()
        palette[sym] = None if val == "key" else parse_hex(val, where)


def load_font(path):
    height = None
    glyphs = {}
    name = None
    rows = []

    def finish():
        if name is None:
            return
        if len(rows) != height:
            raise SourceError(f"{path.name}: glyph '{name}' has {len(rows)} rows, want {height}")
        if len({len(r) for r in rows}) != 1:
            raise SourceError(f"{path.name}: glyph '{name}' rows differ in width")
        glyphs[name] = [[c == "#" for c in r] for r in rows]

    for n, raw in enumerate(path.read_text().splitlines(), 1):
        line = raw.strip()
        if not line or line.startswith("# ") or line == "#" and name is None:
            continue
        if line.startswith("height:"):
            height = int(line.split(":", 1)[1])
        elif line.startswith("glyph "):
            finish()
            name = line.split(None, 1)[1]
            if name == "space":
                name = " "
            rows = []
        else:
            if name is None:
                raise SourceError(f"{path.name}:{n}: pixels outside a glyph")
            rows.append(line)
    finish()
    return Font(height, glyphs)


class Font:
    def __init__(self, height, glyphs):
        self.height = height
        self.glyphs = glyphs

    def glyph(self, ch):
        g = self.glyphs.get(ch)
        if g is None:
            raise SourceError(f"font has no glyph '{ch}'")
        return g

    def mask(self, text, bold=False, stretch_row=None):
        """Renders text into a list of rows of booleans (one blank column between glyphs).

        bold smears every ink pixel one column to the right (each glyph grows by
        one column); stretch_row repeats that glyph row, making the text one row
        taller.
        """
        cols = []
        for i, ch in enumerate(text):
            g = self.glyph(ch)
            w = len(g[0])
            if i:
                cols.append([False] * self.height)
            gw = w + (1 if bold else 0)
            for x in range(gw):
                col = []
                for y in range(self.height):
                    on = x < w and g[y][x]
                    if bold and x > 0 and g[y][x - 1]:
                        on = True
                    col.append(on)
                cols.append(col)
        rows = [[c[y] for c in cols] for y in range(self.height)]
        if stretch_row is not None:
            rows.insert(stretch_row, rows[stretch_row][:])
        return rows


def draw_text(px, font, text, x0, y0, colour, scale=1, shadow=None):
    m = font.mask(text)
    for y, row in enumerate(m):
        for x, on in enumerate(row):
            if not on:
                continue
            for dy in range(scale):
                for dx in range(scale):
                    if shadow is not None:
                        put(px, x0 + x * scale + dx + scale, y0 + y * scale + dy + scale, shadow)
    for y, row in enumerate(m):
        for x, on in enumerate(row):
            if not on:
                continue
            for dy in range(scale):
                for dx in range(scale):
                    put(px, x0 + x * scale + dx, y0 + y * scale + dy, colour)
    return len(m[0]) * scale


def text_width(font, text, scale=1):
    return len(font.mask(text)[0]) * scale


def put(px, x, y, c):
    if 0 <= y < len(px) and 0 <= x < len(px[0]):
        px[y][x] = c


def load_grids(path, pictures):
    """Reads 'palette' and 'image' blocks; each image uses the palette so far."""
    palette = {}
    for header, body, lineno in read_blocks(path):
        where = f"{path.name}:{lineno}"
        kind = header[0]
        if kind == "palette":
            for line in body:
                parse_palette_line(line, palette, where)
        elif kind == "image":
            if len(header) < 3:
                raise SourceError(f"{where}: want 'image ID WxH ...'")
            pid = int(header[1])
            w, h = parse_size(header[2], where)
            opts = parse_options(header[3:], where)
            if "alpha" in opts:
                mode, key = "alpha", None
            elif opts.get("key", "none") == "none":
                mode, key = "opaque", None
            else:
                mode, key = "key", parse_hex(opts["key"], where)
            pic = Picture(pid, w, h, mode, key, ext="ext" in opts, name=opts.get("name", ""))
            if len(body) != h:
                raise SourceError(f"{where}: image {pid} has {len(body)} rows, want {h}")
            for y, row in enumerate(body):
                if len(row) != w:
                    raise SourceError(f"{where}: image {pid} row {y} is {len(row)} wide, want {w}")
                for x, ch in enumerate(row):
                    if ch not in palette:
                        raise SourceError(f"{where}: image {pid} row {y}: '{ch}' not in palette")
                    pic.px[y][x] = palette[ch]
            add_picture(pictures, pic, where)
        else:
            raise SourceError(f"{where}: unknown block '{kind}'")


def add_picture(pictures, pic, where):
    if pic.id in pictures:
        raise SourceError(f"{where}: picture {pic.id} defined twice")
    pictures[pic.id] = pic


def load_banner(path, font, pictures):
    for header, body, lineno in read_blocks(path):
        where = f"{path.name}:{lineno}"
        if header[0] != "banner":
            raise SourceError(f"{where}: unknown block '{header[0]}'")
        pid = int(header[1])
        w, h = parse_size(header[2], where)
        opts = parse_options(header[3:], where)
        props = dict(strip_comment(l).split(":", 1) for l in body)
        props = {k.strip(): v.strip() for k, v in props.items()}
        key = parse_hex(opts["key"], where)
        ink = parse_hex(props["ink"], where)
        stretch = int(props["stretch-row"]) if "stretch-row" in props else None
        m = font.mask(props["text"], bold=props.get("bold") == "yes", stretch_row=stretch)
        tw, th = len(m[0]), len(m)
        if (w - tw) % 2 or (h - th) % 2:
            raise SourceError(f"{where}: {tw}x{th} text cannot be centred in {w}x{h}")
        x0, y0 = (w - tw) // 2, (h - th) // 2
        pic = Picture(pid, w, h, "key", key, ext="ext" in opts, name="banner")
        for y in range(th):
            for x in range(tw):
                if m[y][x]:
                    pic.px[y0 + y][x0 + x] = ink
        add_picture(pictures, pic, where)


# --------------------------------------------------------------------------
# Title screen
# --------------------------------------------------------------------------

class Lcg:
    """Small fixed random source so the star field never changes between runs."""

    def __init__(self, seed):
        self.s = seed & 0xFFFFFFFF

    def next(self, n):
        self.s = (self.s * 1664525 + 1013904223) & 0xFFFFFFFF
        return (self.s >> 8) % n


def blit(dst, src_px, x0, y0, scale=1, mirror=False, dim=1.0):
    h = len(src_px)
    w = len(src_px[0])
    for y in range(h):
        for x in range(w):
            c = src_px[y][w - 1 - x if mirror else x]
            if c is None:
                continue
            c = scale_colour(c, dim)
            for dy in range(scale):
                for dx in range(scale):
                    put(dst, x0 + x * scale + dx, y0 + y * scale + dy, c)


def parse_pos(value, size, extent):
    return (size - extent) // 2 if value == "center" else int(value)


def load_title(path, font, pictures):
    """Builds the attract screen from the directives in title.txt (see there)."""
    letters = {}
    directives = []
    header_opts = None
    for header, body, lineno in read_blocks(path):
        where = f"{path.name}:{lineno}"
        if header[0] == "letter":
            rows = body
            if len({len(r) for r in rows}) != 1:
                raise SourceError(f"{where}: letter '{header[1]}' rows differ in width")
            letters[header[1]] = [[c == "#" for c in r] for r in rows]
        elif header[0] == "title":
            header_opts = (int(header[1]), parse_size(header[2], where),
                           parse_options(header[3:], where), where)
            for line in body:
                line = strip_comment(line)
                name, rest = line.split(":", 1)
                if '"' in rest:
                    a = rest.index('"')
                    b = rest.index('"', a + 1)
                    text = rest[a + 1:b]
                    rest = rest[:a] + rest[b + 1:]
                else:
                    text = None
                opts = parse_options(rest.split(), where)
                if text is not None:
                    opts["text"] = text
                directives.append((name.strip(), opts, where))
        else:
            raise SourceError(f"{where}: unknown block '{header[0]}'")
    if header_opts is None:
        raise SourceError(f"{path.name}: no 'title' block")
    pid, (w, h), topts, where = header_opts
    pic = Picture(pid, w, h, "opaque", None, ext="ext" in topts, name="title")
    px = pic.px

    for name, o, where in directives:
        if name == "sky":
            top = parse_hex(o["top"], where)
            bottom = parse_hex(o["bottom"], where)
            for y in range(h):
                c = mix(top, bottom, y / (h - 1))
                for x in range(w):
                    px[y][x] = c
        elif name == "glow":
            # A soft elliptical brightening, added to what is already there.
            cx, cy = int(o["x"]), int(o["y"])
            rx, ry = float(o["rx"]), float(o["ry"])
            add = rgb(parse_hex(o["colour"], where))
            for y in range(h):
                for x in range(w):
                    d = ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2
                    if d < 1.0:
                        f = (1.0 - d) ** 2
                        r, g, b = rgb(px[y][x])
                        px[y][x] = pack(min(255, r + int(add[0] * f)),
                                        min(255, g + int(add[1] * f)),
                                        min(255, b + int(add[2] * f)))
        elif name == "stars":
            rnd = Lcg(int(o["seed"]))
            colours = [parse_hex(c, where) for c in o["colours"].split(",")]
            limit = int(o.get("below", h))
            for _ in range(int(o["count"])):
                x = rnd.next(w)
                y = rnd.next(limit)
                c = colours[rnd.next(len(colours))]
                px[y][x] = c
                if rnd.next(6) == 0:  # an occasional larger twinkle
                    dim = scale_colour(c, 0.5)
                    for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                        put(px, x + dx, y + dy, dim)
        elif name == "logo":
            draw_logo(px, letters, o, where)
        elif name == "tiles":
            tile = pictures[int(o["image"])]
            s = int(o.get("scale", 1))
            y0 = int(o["y"])
            tw = tile.w * s
            for x0 in range(0, w, tw):
                blit(px, tile.px, x0, y0, s, dim=float(o.get("dim", 1)))
        elif name == "actor":
            src = pictures[int(o["image"])]
            s = int(o.get("scale", 1))
            x0 = parse_pos(o["x"], w, src.w * s)
            y0 = parse_pos(o["y"], h, src.h * s)
            blit(px, src.px, x0, y0, s, mirror="mirror" in o, dim=float(o.get("dim", 1)))
        elif name == "text":
            s = int(o.get("scale", 1))
            tw = text_width(font, o["text"], s)
            x0 = parse_pos(o["x"], w, tw)
            shadow = parse_hex(o["shadow"], where) if "shadow" in o else None
            draw_text(px, font, o["text"], x0, int(o["y"]), parse_hex(o["colour"], where), s, shadow)
        else:
            raise SourceError(f"{where}: unknown title directive '{name}'")
    add_picture(pictures, pic, where)


def draw_logo(px, letters, o, where):
    """Big bevelled logo: each letter cell becomes a scale x scale block.

    The face runs through a vertical gradient; a cell's exposed top edge gets a
    light bevel and its exposed bottom and right edges a dark one; the whole
    shape gets an outline ring and a drop shadow.
    """
    text = o["text"]
    s = int(o["scale"])
    gap = int(o["gap"])
    cells = []  # (x, y) of every filled cell in logo cell coordinates
    cx = 0
    lh = None
    for ch in text:
        g = letters.get(ch)
        if g is None:
            raise SourceError(f"{where}: no logo letter '{ch}'")
        lh = len(g)
        for y, row in enumerate(g):
            for x, on in enumerate(row):
                if on:
                    cells.append((cx + x, y))
        cx += len(g[0]) + gap
    total_cells_w = cx - gap
    h = len(px)
    w = len(px[0])
    width = total_cells_w * s
    x0 = (w - width) // 2 if o["x"] == "center" else int(o["x"])
    y0 = int(o["y"])
    filled = set(cells)
    top = parse_hex(o["top"], where)
    bottom = parse_hex(o["bottom"], where)
    light = parse_hex(o["light"], where)
    dark = parse_hex(o["dark"], where)
    outline = parse_hex(o["outline"], where)
    shadow = parse_hex(o["shadow"], where)
    ring = int(o.get("ring", 2))
    sh = int(o.get("shadow-offset", 4))
    bevel = max(1, s // 4)

    def inside(x, y):
        if x < x0 or y < y0:
            return False
        return ((x - x0) // s, (y - y0) // s) in filled

    mask = [[inside(x, y) for x in range(w)] for y in range(h)]
    # Drop shadow, then the outline ring, then the face on top.
    for y in range(h):
        for x in range(w):
            if 0 <= y - sh < h and 0 <= x - sh < w and mask[y - sh][x - sh]:
                px[y][x] = shadow
    for y in range(h):
        for x in range(w):
            if mask[y][x]:
                continue
            near = False
            for dy in range(-ring, ring + 1):
                for dx in range(-ring, ring + 1):
                    if abs(dx) + abs(dy) <= ring + 1 and 0 <= y + dy < h and 0 <= x + dx < w \
                            and mask[y + dy][x + dx]:
                        near = True
            if near:
                px[y][x] = outline
    for (cxl, cyl) in cells:
        for dy in range(s):
            for dx in range(s):
                x = x0 + cxl * s + dx
                y = y0 + cyl * s + dy
                t = (cyl * s + dy) / (lh * s - 1)
                c = mix(top, bottom, t)
                if dy < bevel and (cxl, cyl - 1) not in filled:
                    c = light
                elif dx < bevel and (cxl - 1, cyl) not in filled:
                    c = mix(c, light, 0.5)
                elif dy >= s - bevel and (cxl, cyl + 1) not in filled:
                    c = dark
                elif dx >= s - bevel and (cxl + 1, cyl) not in filled:
                    c = mix(c, dark, 0.6)
                put(px, x, y, c)


# --------------------------------------------------------------------------
# Checks
# --------------------------------------------------------------------------

def check_picture(pic):
    """Asserts the rules the game relies on for every picture."""
    problems = []
    for y in range(pic.h):
        for x in range(pic.w):
            c = pic.px[y][x]
            if c is None:
                if pic.mode == "opaque":
                    problems.append(f"transparent pixel at {x},{y} in an opaque picture")
            elif pic.key is not None and c == pic.key:
                problems.append(f"visible pixel at {x},{y} equals the key {pic.key:06x}")
    if problems:
        raise SourceError(f"picture {pic.id}: " + "; ".join(problems[:5]))


def check_set(pictures):
    """Checks the set as a whole: sizes and keys the game expects, and art rules."""
    want = {
        140: (16, 16, 0xFF0000), 141: (16, 16, 0xFF0000), 142: (16, 16, 0xFF0000),
        143: (16, 16, 0x42FF00), 144: (16, 16, 0x42FF00),
        135: (16, 16, 0xFF0000), 146: (16, 16, 0xFF00FF), 136: (16, 16, 0xFF0000),
        145: (10, 8, 0x7A7A7A), 137: (49, 48, 0xFF0000), 147: (162, 10, 0x000000),
        139: (320, 240, None), 102: (32, 32, None),
    }
    for pid, (w, h, key) in want.items():
        p = pictures.get(pid)
        if p is None:
            raise SourceError(f"picture {pid} is missing")
        if (p.w, p.h, p.key) != (w, h, key):
            raise SourceError(f"picture {pid} is {p.w}x{p.h} key {p.key}, want {w}x{h} key {key}")
    if pictures[102].mode != "alpha":
        raise SourceError("picture 102 (window icon) must use real alpha")
    if pictures[139].mode != "opaque":
        raise SourceError("picture 139 (title) must be opaque")
    # The banner's letters are pure white.
    if {c for row in pictures[147].px for c in row} != {None, 0xFFFFFF}:
        raise SourceError("banner 147 must be white letters on the key")
    # The brick is laid edge to edge; a transparent pixel would show as a hole.
    brick = pictures[145]
    if any(c is None for row in brick.px for c in row):
        raise SourceError("brick 145 must be fully opaque")
    # Walking frames must differ in the lower half (the legs move).
    for a, b in ((140, 141), (143, 144)):
        if pictures[a].px[8:] == pictures[b].px[8:]:
            raise SourceError(f"walk frames {a} and {b} have the same legs")
    # A sprite drawn over the background needs some ink and some transparency.
    for pid in (140, 141, 142, 143, 144, 135, 146, 136, 137):
        n = sum(c is not None for row in pictures[pid].px for c in row)
        if not 0 < n < pictures[pid].w * pictures[pid].h:
            raise SourceError(f"sprite {pid} has {n} visible pixels")


# --------------------------------------------------------------------------
# TGA writing and reading back
# --------------------------------------------------------------------------

EXT_SIZE = 495
SIGNATURE = b"TRUEVISION-XFILE.\0"


def fixed(text, size):
    b = text.encode("ascii")
    assert len(b) < size
    return b + b"\0" * (size - len(b))


def encode_tga(pic):
    out = bytearray(struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, pic.w, pic.h, 32, 0x08))
    for y in range(pic.h - 1, -1, -1):  # bottom row first
        for c in pic.px[y]:
            if c is None:
                if pic.mode == "alpha":
                    out += b"\0\0\0\0"
                    continue
                c = pic.key
            r, g, b = rgb(c)
            out += bytes((b, g, r, 255 if pic.mode == "alpha" else 0))
    if pic.ext:
        ext_offset = len(out)
        ext = bytearray(EXT_SIZE)
        struct.pack_into("<H", ext, 0, EXT_SIZE)
        ext[2:43] = fixed("Vrok generator", 41)             # author name
        ext[426:467] = fixed("Vrok gen_images.py", 41)      # software id
        struct.pack_into("<Hc", ext, 467, 100, b" ")        # software version 1.00
        out += ext
        out += struct.pack("<II", ext_offset, 0) + SIGNATURE
    return bytes(out)


def verify_tga(pic, data):
    """Reads a written file back and compares it with the picture."""
    hdr = struct.unpack("<BBBHHBHHHHBB", data[:18])
    assert hdr == (0, 0, 2, 0, 0, 0, 0, 0, pic.w, pic.h, 32, 0x08), (pic.id, hdr)
    end = 18 + pic.w * pic.h * 4
    assert len(data) >= end, pic.id
    for row in range(pic.h):
        y = pic.h - 1 - row
        for x in range(pic.w):
            o = 18 + (row * pic.w + x) * 4
            b, g, r, a = data[o:o + 4]
            c = pic.px[y][x]
            if pic.mode == "alpha":
                assert a == (0 if c is None else 255), (pic.id, x, y)
                if c is None:
                    continue
            else:
                assert a == 0, (pic.id, x, y)
                if c is None:
                    assert pack(r, g, b) == pic.key, (pic.id, x, y)
                    continue
                assert pic.key is None or pack(r, g, b) != pic.key, (pic.id, x, y)
            assert pack(r, g, b) == c, (pic.id, x, y)
    if pic.ext:
        ext_off, dev_off = struct.unpack("<II", data[-26:-18])
        assert data[-18:] == SIGNATURE and dev_off == 0 and ext_off == end, pic.id
        assert struct.unpack("<H", data[ext_off:ext_off + 2])[0] == EXT_SIZE, pic.id
        assert len(data) == end + EXT_SIZE + 26, pic.id
    else:
        assert len(data) == end, pic.id


# --------------------------------------------------------------------------
# PNG preview
# --------------------------------------------------------------------------

def write_png(path, w, h, rows, alpha=False):
    """rows: list of h bytearrays of w*3 RGB bytes (w*4 RGBA bytes with alpha)."""
    raw = b"".join(b"\0" + bytes(r) for r in rows)

    def chunk(tag, body):
        return struct.pack(">I", len(body)) + tag + body + struct.pack(">I", zlib.crc32(tag + body))

    data = b"\x89PNG\r\n\x1a\n"
    data += chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6 if alpha else 2, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw, 9))
    data += chunk(b"IEND", b"")
    write_if_changed(path, data)


class Canvas:
    def __init__(self, w, h, bg):
        self.w = w
        self.h = h
        self.rows = [bytearray(bytes(rgb(bg)) * w) for _ in range(h)]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.rows[y][x * 3:x * 3 + 3] = bytes(rgb(c))

    def fill(self, x0, y0, w, h, c):
        for y in range(y0, y0 + h):
            for x in range(x0, x0 + w):
                self.set(x, y, c)

    def picture(self, px, x0, y0, zoom):
        """Draws a picture enlarged, transparent pixels shown as a checkerboard."""
        for y, row in enumerate(px):
            for x, c in enumerate(row):
                for dy in range(zoom):
                    for dx in range(zoom):
                        X = x * zoom + dx
                        Y = y * zoom + dy
                        cc = c
                        if cc is None:
                            cc = 0x9A9A9A if ((X // 8) + (Y // 8)) % 2 else 0x6A6A6A
                        self.set(x0 + X, y0 + Y, cc)

    def text(self, font, s, x0, y0, c, scale=2):
        for y, row in enumerate(font.mask(s)):
            for x, on in enumerate(row):
                if on:
                    self.fill(x0 + x * scale, y0 + y * scale, scale, scale, c)


PREVIEW_ORDER = [140, 141, 142, 143, 144, 135, 146, 136, 145, 102, 137, 147, 139]


def write_preview(pictures, font, path):
    zoom = 4
    margin = 16
    label_h = font.height * 2 + 6
    max_w = 1320
    placed = []
    x = y = margin
    shelf_h = 0
    for pid in PREVIEW_ORDER:
        p = pictures[pid]
        w, h = p.w * zoom, p.h * zoom + label_h
        if x + w + margin > max_w and x > margin:
            x = margin
            y += shelf_h + margin
            shelf_h = 0
        placed.append((pid, x, y))
        x += max(w, text_width(font, str(pid), 2)) + margin
        shelf_h = max(shelf_h, h)
    total_h = y + shelf_h + margin
    cv = Canvas(max_w, total_h, 0x202028)
    for pid, x, y in placed:
        p = pictures[pid]
        cv.text(font, str(pid), x, y, 0xE0E0E0)
        cv.picture(p.px, x, y + label_h, zoom)
    write_png(path, cv.w, cv.h, cv.rows)


def write_zoom(pic, zoom, path):
    cv = Canvas(pic.w * zoom, pic.h * zoom, 0)
    cv.picture(pic.px, 0, 0, zoom)
    write_png(path, cv.w, cv.h, cv.rows)


# --------------------------------------------------------------------------
# Desktop icon
# --------------------------------------------------------------------------

# Icon theme sizes made from the 32x32 window icon. Only whole multiples: the
# pixel art stays crisp instead of being smeared by the desktop's own scaling.
ICON_SIZES = (32, 64, 128, 256)


def write_icons(pic, directory):
    """Writes picture pic as directory/vrok-<size>.png for every ICON_SIZES entry.

    A visible pixel is opaque in its own colour, a transparent one is (0, 0, 0, 0),
    exactly the alpha the window icon carries in its TGA.
    """
    for size in ICON_SIZES:
        if size % pic.w or size % pic.h or pic.w != pic.h:
            raise SourceError(f"picture {pic.id} ({pic.w}x{pic.h}) cannot make a {size} icon")
        zoom = size // pic.w
        rows = []
        for y in range(size):
            row = bytearray()
            for x in range(size):
                c = pic.px[y // zoom][x // zoom]
                row += b"\0\0\0\0" if c is None else bytes(rgb(c)) + b"\xff"
            rows.append(row)
        write_png(directory / f"vrok-{size}.png", size, size, rows, alpha=True)


# --------------------------------------------------------------------------
# Light rays, as the game applies them to the title screen
# --------------------------------------------------------------------------

def light_rays(px, lx, ly):
    """Every channel along a ray from (lx, ly) to each border pixel becomes
    v + (sum of v along the ray so far) / 64, saturating at 255."""
    h = len(px)
    w = len(px[0])
    src = [[rgb(c) for c in row] for row in px]
    out = [row[:] for row in px]
    border = [(x, 0) for x in range(w)] + [(x, h - 1) for x in range(w)] + \
             [(0, y) for y in range(1, h - 1)] + [(w - 1, y) for y in range(1, h - 1)]
    for bx, by in border:
        x, y = lx, ly
        dx, dy = abs(bx - x), -abs(by - y)
        sx = 1 if x < bx else -1
        sy = 1 if y < by else -1
        err = dx + dy
        sr = sg = sb = 0
        while True:
            r, g, b = src[y][x]
            sr += r
            sg += g
            sb += b
            out[y][x] = pack(min(255, r + sr // 64), min(255, g + sg // 64), min(255, b + sb // 64))
            if x == bx and y == by:
                break
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x += sx
            if e2 <= dx:
                err += dx
                y += sy
    return out


# --------------------------------------------------------------------------

def write_if_changed(path, data):
    path.parent.mkdir(parents=True, exist_ok=True)
    if path.exists() and path.read_bytes() == data:
        return
    path.write_bytes(data)


def build():
    font = load_font(SRC_DIR / "font.txt")
    pictures = {}
    special = {"font.txt", "banner.txt", "title.txt"}
    for path in sorted(SRC_DIR.glob("*.txt")):
        if path.name not in special:
            load_grids(path, pictures)
    load_banner(SRC_DIR / "banner.txt", font, pictures)
    load_title(SRC_DIR / "title.txt", font, pictures)
    for pic in pictures.values():
        check_picture(pic)
    check_set(pictures)
    return font, pictures


def main(argv):
    try:
        font, pictures = build()
    except SourceError as e:
        print(f"gen_images: {e}", file=sys.stderr)
        return 1
    for pid in sorted(pictures):
        data = encode_tga(pictures[pid])
        verify_tga(pictures[pid], data)
        path = OUT_DIR / f"{pid}.tga"
        write_if_changed(path, data)
        verify_tga(pictures[pid], path.read_bytes())
    write_preview(pictures, font, PREVIEW)
    write_icons(pictures[102], ICON_DIR)

    args = argv[1:]
    while args:
        if args[0] == "--lit-preview" and len(args) >= 4:
            lx, ly, out = int(args[1]), int(args[2]), Path(args[3])
            title = pictures[139]
            lit = light_rays(title.px, lx, ly)
            cv = Canvas(title.w * 2, title.h * 2, 0)
            cv.picture(lit, 0, 0, 2)
            write_png(out, cv.w, cv.h, cv.rows)
            args = args[4:]
        elif args[0] == "--zoom" and len(args) >= 4:
            write_zoom(pictures[int(args[1])], int(args[2]), Path(args[3]))
            args = args[4:]
        else:
            print(__doc__, file=sys.stderr)
            return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
