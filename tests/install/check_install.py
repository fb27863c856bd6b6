#!/usr/bin/env python3
"""Checks what `cmake --install` and `cpack -G DEB` make of a build tree.

  check_install.py files BUILD SOURCE VERSION
      installs BUILD into a temporary prefix and checks the game, the desktop entry
      (with desktop-file-validate), the hicolor icons (each the window icon, resource
      102, at its size), the manual page (rendered by man without a warning) and the
      AppStream metadata (with appstreamcli validate --no-net)
  check_install.py deb BUILD SOURCE VERSION
      builds the Debian package into a temporary directory and checks its fields, its
      files, its changelog and copyright, that its dependencies name the package of every
      library the game uses, and that lintian finds no error in it
"""

import gzip
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import zlib
from pathlib import Path

APPSTREAM_ID = "org.example.vrok"

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
    return ok


def run(cmd, **kw):
    return subprocess.run(cmd, capture_output=True, text=True, **kw)


# --------------------------------------------------------------------------
# Pictures
# --------------------------------------------------------------------------

def read_tga(data):
    """Uncompressed 32-bit TGA -> (w, h, rows of (r, g, b, a)), top row first."""
    id_len, cmap_type, kind = data[0], data[1], data[2]
    w, h, bpp, desc = struct.unpack("<HHBB", data[12:18])
    assert cmap_type == 0 and kind == 2 and bpp == 32, "not an uncompressed 32-bit TGA"
    o = 18 + id_len
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            b, g, r, a = data[o:o + 4]
            row.append((r, g, b, a))
            o += 4
        rows.append(row)
    if not desc & 0x20:  # bottom-left origin: the file's first row is the bottom one
        rows.reverse()
    return w, h, rows


def read_png(data):
    """8-bit RGBA PNG, not interlaced -> (w, h, rows of (r, g, b, a)); None if it is not one."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    o = 8
    ihdr = None
    idat = b""
    while o < len(data):
        n, tag = struct.unpack(">I4s", data[o:o + 8])
        body = data[o + 8:o + 8 + n]
        if zlib.crc32(tag + body) != struct.unpack(">I", data[o + 8 + n:o + 12 + n])[0]:
            return None
        if tag == b"IHDR":
            ihdr = struct.unpack(">IIBBBBB", body)
        elif tag == b"IDAT":
            idat += body
        elif tag == b"IEND":
            break
        o += 12 + n
    if ihdr is None or ihdr[2:] != (8, 6, 0, 0, 0):
        return None
    w, h = ihdr[0], ihdr[1]
    raw = zlib.decompress(idat)
    stride = w * 4
    prev = bytearray(stride)
    rows = []
    for y in range(h):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 4] if i >= 4 else 0
            b = prev[i]
            c = prev[i - 4] if i >= 4 else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 255
        rows.append([tuple(line[x * 4:x * 4 + 4]) for x in range(w)])
        prev = line
    return w, h, rows


def same_picture(icon_rows, size, tga):
    """The icon is the TGA enlarged by whole pixels; transparent pixels compare by alpha only."""
    tw, th, trows = tga
    if size % tw or size % th:
        return False
    zx, zy = size // tw, size // th
    for y in range(size):
        for x in range(size):
            want = trows[y // zy][x // zx]
            got = icon_rows[y][x]
            if want[3] != got[3] or (want[3] and want[:3] != got[:3]):
                return False
    return True


# --------------------------------------------------------------------------
# cmake --install
# --------------------------------------------------------------------------

def parse_desktop(text):
    entry = {}
    group = None
    for line in text.splitlines():
        line = line.strip()
        if line.startswith("["):
            group = line
        elif group == "[Desktop Entry]" and "=" in line and not line.startswith("#"):
            k, v = line.split("=", 1)
            entry[k.strip()] = v.strip()
    return entry


def check_metainfo(path, desktop_dir, version):
    """The AppStream metadata validates, launches the installed menu entry and names this
    release. Returns the release's date (None when it cannot be read)."""
    tool = shutil.which("appstreamcli")
    if check(tool is not None, "appstreamcli not found (Debian package appstream)"):
        r = run([tool, "validate", "--no-net", str(path)])
        check(r.returncode == 0, f"appstreamcli validate fails:\n{r.stdout}{r.stderr}")
    root = ET.parse(path).getroot()
    check(root.findtext("id") == APPSTREAM_ID, f"metainfo id is {root.findtext('id')!r}")
    launchable = root.findtext("launchable[@type='desktop-id']") or ""
    check((desktop_dir / launchable).is_file(),
          f"metainfo launches {launchable!r}, which is not installed")
    for tag in ("name", "summary", "description", "metadata_license", "project_license",
                "content_rating"):
        check(root.find(tag) is not None, f"metainfo has no <{tag}>")
    release = root.find("releases/release")
    check(release is not None and release.get("version") == version,
          f"metainfo's release is not {version}")
    return release.get("date") if release is not None else None


def check_files(build, source, version):
    tga = read_tga((source / "res/images/102.tga").read_bytes())
    with tempfile.TemporaryDirectory(prefix="vrok-install-") as tmp:
        prefix = Path(tmp) / "prefix"
        env = dict(os.environ)
        env.pop("DESTDIR", None)
        r = run(["cmake", "--install", str(build), "--prefix", str(prefix)], env=env)
        if not check(r.returncode == 0, f"cmake --install failed:\n{r.stdout}{r.stderr}"):
            return

        game = prefix / "bin/vrok"
        check(game.is_file() and os.access(game, os.X_OK), "bin/vrok is missing or not executable")
        for debian_only in ("games", "share/doc"):
            check(not (prefix / debian_only).exists(), f"{debian_only} is installed outside "
                  "the Debian package")
        metainfo = prefix / f"share/metainfo/{APPSTREAM_ID}.metainfo.xml"
        if check(metainfo.is_file(), f"{metainfo.relative_to(prefix)} is missing"):
            check_metainfo(metainfo, prefix / "share/applications", version)

        desktop = prefix / "share/applications/vrok.desktop"
        if check(desktop.is_file(), "share/applications/vrok.desktop is missing"):
            validate = shutil.which("desktop-file-validate")
            if check(validate is not None,
                     "desktop-file-validate not found (Debian package desktop-file-utils)"):
                r = run([validate, str(desktop)])
                check(r.returncode == 0 and not r.stdout.strip() and not r.stderr.strip(),
                      f"desktop-file-validate complains:\n{r.stdout}{r.stderr}")
            entry = parse_desktop(desktop.read_text())
            want = {"Type": "Application", "Name": "Vrok", "Exec": "vrok", "Icon": "vrok",
                    "Terminal": "false", "Categories": "Game;ArcadeGame;"}
            for k, v in want.items():
                check(entry.get(k) == v, f"desktop entry: {k}={entry.get(k)!r}, want {v!r}")
            check(entry.get("Comment", "") != "", "desktop entry has no Comment")
            check((prefix / "bin" / entry.get("Exec", "").split(" ")[0]).is_file(),
                  "desktop entry's Exec names no installed program")

        # Every installed hicolor icon is the window icon at the size of its directory.
        icons = sorted((prefix / "share/icons/hicolor").glob("*/apps/vrok.png"))
        sizes = []
        for icon in icons:
            d = icon.parent.parent.name
            m = re.fullmatch(r"(\d+)x\1", d)
            if not check(m is not None, f"icon in a directory that is no size: {d}"):
                continue
            size = int(m.group(1))
            png = read_png(icon.read_bytes())
            if not check(png is not None, f"{d}/apps/vrok.png is no 8-bit RGBA PNG"):
                continue
            w, h, rows = png
            if check((w, h) == (size, size), f"{d}/apps/vrok.png is {w}x{h}"):
                check(same_picture(rows, size, tga),
                      f"{d}/apps/vrok.png is not picture 102 enlarged to {size}x{size}")
            sizes.append(size)
        check(32 in sizes, f"no 32x32 hicolor icon (sizes installed: {sizes})")

        man_dir = prefix / "share/man/man6"
        pages = [p for p in (man_dir / "vrok.6.gz", man_dir / "vrok.6") if p.is_file()]
        if check(len(pages) == 1, f"want exactly one of man6/vrok.6(.gz), found {pages}"):
            page = pages[0]
            text = page.read_bytes()
            if page.suffix == ".gz":
                text = gzip.decompress(text)
            check(text == (source / "docs/vrok.6").read_bytes(),
                  "the installed manual page differs from docs/vrok.6")
            menv = dict(env, MANWIDTH="80", LC_ALL="C.UTF-8", MANPAGER="cat", PAGER="cat")
            r = run(["man", "--warnings", "-l", str(page)], env=menv)
            check(r.returncode == 0 and not r.stderr.strip(),
                  f"man -l {page.name} fails or warns:\n{r.stderr}")
            for section in ("NAME", "SYNOPSIS", "DESCRIPTION", "START-UP DIALOG", "KEYS",
                            "FILES", "ENVIRONMENT", "EXIT STATUS"):
                check(re.search(rf"^{section}$", r.stdout, re.M) is not None,
                      f"the manual page has no {section} section")
            check("soundsystem.log" in r.stdout, "the manual page does not name soundsystem.log")


# --------------------------------------------------------------------------
# cpack -G DEB
# --------------------------------------------------------------------------

def package_of(path):
    """The Debian package that holds a library file, or None. Tries both sides of /usr-merge."""
    real = os.path.realpath(path)
    candidates = [path, real]
    for p in list(candidates):
        candidates.append(p[4:] if p.startswith("/usr/") else "/usr" + p)
    for p in candidates:
        r = run(["dpkg-query", "-S", p])
        if r.returncode == 0:
            return r.stdout.split(":")[0].split(",")[0].strip()
    return None


def check_debian_documents(root, fields, version):
    """The changelog's latest entry is this version, by the maintainer, dated as the
    metainfo's release; the copyright file is in Debian's machine-readable format."""
    doc = root / "usr/share/doc/vrok"
    if (doc / "changelog.gz").is_file():
        text = gzip.decompress((doc / "changelog.gz").read_bytes()).decode()
        m = re.match(r"vrok \(([^)]+)\) \S+; urgency=\S+\n", text)
        check(m is not None and m.group(1) == version,
              f"the changelog's latest entry is not version {version}:\n{text[:80]}")
        trailer = re.search(r"^ -- (.+?)  (.+)$", text, re.M)
        check(trailer is not None and trailer.group(1) == fields["Maintainer"],
              "the changelog's entry is not signed by the package's maintainer")
        metainfo = root / f"usr/share/metainfo/{APPSTREAM_ID}.metainfo.xml"
        if trailer and metainfo.is_file():
            date = ET.parse(metainfo).getroot().find("releases/release").get("date")
            r = run(["date", "-u", "-d", trailer.group(2), "+%Y-%m-%d"])
            check(r.stdout.strip() == date,
                  f"the changelog is dated {trailer.group(2)}, the metainfo's release {date}")
    if (doc / "copyright").is_file():
        text = (doc / "copyright").read_text()
        check(text.startswith("Format: https://www.debian.org/doc/packaging-manuals/"
                              "copyright-format/1.0/\n"),
              "the copyright file is not in the machine-readable format")


def start_lintian(deb):
    """Starts lintian on the package (it takes a while; the other checks run meanwhile)."""
    tool = shutil.which("lintian")
    if not check(tool is not None, "lintian not found (Debian package lintian)"):
        return None
    return subprocess.Popen([tool, "--tag-display-limit", "0", str(deb)], text=True,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE)


def check_lintian(process):
    """lintian finds no error in the package (warnings and notes are allowed)."""
    if process is None:
        return
    stdout, stderr = process.communicate()
    errors = [line for line in stdout.splitlines() if line.startswith("E:")]
    check(process.returncode in (0, 1) and not errors and "E:" not in stderr,
          f"lintian finds errors (exit {process.returncode}):\n{stdout}{stderr}")


def check_deb(build, source, version):
    with tempfile.TemporaryDirectory(prefix="vrok-deb-") as tmp:
        out = Path(tmp)
        r = run(["cpack", "-G", "DEB", "--config", str(build / "CPackConfig.cmake"), "-B", str(out)])
        debs = sorted(out.glob("*.deb"))
        if not check(r.returncode == 0 and len(debs) == 1,
                     f"cpack -G DEB made {debs}:\n{r.stdout}{r.stderr}"):
            return
        deb = debs[0]
        lintian = start_lintian(deb)
        arch = run(["dpkg", "--print-architecture"]).stdout.strip()
        check(deb.name == f"vrok_{version}_{arch}.deb", f"package file is named {deb.name}")

        fields = {}
        for name in ("Package", "Version", "Section", "Priority", "Architecture",
                     "Maintainer", "Depends", "Description"):
            fields[name] = run(["dpkg-deb", "-f", str(deb), name]).stdout.strip()
        check(fields["Package"] == "vrok", f"Package: {fields['Package']}")
        check(fields["Version"] == version, f"Version: {fields['Version']}, want {version}")
        check(fields["Section"] == "games", f"Section: {fields['Section']}")
        check(fields["Architecture"] == arch, f"Architecture: {fields['Architecture']}")
        check(re.fullmatch(r"[^<>]+ <[^<>@\s]+@[^<>\s]+>", fields["Maintainer"]) is not None,
              f"Maintainer is not 'Name <e-mail>': {fields['Maintainer']}")
        check(fields["Description"] != "", "no Description")

        depends = {re.split(r"[\s(]", d.strip())[0]
                   for d in fields["Depends"].split(",") if d.strip()}
        check("fonts-liberation" in depends, f"Depends lacks fonts-liberation: {fields['Depends']}")
        for name in depends:
            check(run(["apt-cache", "show", name]).returncode == 0 or
                  run(["dpkg-query", "-W", name]).returncode == 0,
                  f"Depends names {name}, which is no Debian package here")

        listing = run(["dpkg-deb", "-c", str(deb)]).stdout
        files = {}
        for line in listing.splitlines():
            parts = line.split()
            files[parts[-1]] = parts[0]
        # A game's program belongs in /usr/games, and only there.
        check(files.get("./usr/games/vrok", "").startswith("-rwxr-xr-x"),
              "the package has no executable ./usr/games/vrok")
        check("./usr/bin/vrok" not in files, "the package also holds ./usr/bin/vrok")
        for path in ("./usr/share/applications/vrok.desktop",
                     "./usr/share/icons/hicolor/32x32/apps/vrok.png",
                     "./usr/share/man/man6/vrok.6.gz",
                     f"./usr/share/metainfo/{APPSTREAM_ID}.metainfo.xml",
                     "./usr/share/doc/vrok/copyright",
                     "./usr/share/doc/vrok/changelog.gz"):
            check(files.get(path, "").startswith("-rw-r--r--"), f"the package lacks {path}")

        # Every library the packaged game is linked with (its own NEEDED entries, not what
        # those pull in) comes from a package that Depends names.
        root = out / "root"
        r = run(["dpkg-deb", "-x", str(deb), str(root)])
        game = root / "usr/games/vrok"
        if check(r.returncode == 0 and game.is_file(), "cannot unpack the package"):
            check_debian_documents(root, fields, version)
            needed = set(re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]",
                                    run(["readelf", "-d", str(game)]).stdout))
            check(len(needed) > 0, "readelf finds no NEEDED library in the game")
            for line in run(["ldd", str(game)]).stdout.splitlines():
                m = re.match(r"\s*(\S+) => (/\S+)", line)
                if not m or m.group(1) not in needed:
                    continue
                needed.discard(m.group(1))
                owner = package_of(m.group(2))
                check(owner is not None and owner in depends,
                      f"{m.group(1)} comes from {owner}, which Depends does not name: "
                      f"{fields['Depends']}")
            check(not needed, f"ldd does not resolve {sorted(needed)}")
        check_lintian(lintian)


def main(argv):
    if len(argv) >= 5 and argv[1] == "files":
        check_files(Path(argv[2]), Path(argv[3]), argv[4])
    elif len(argv) >= 5 and argv[1] == "deb":
        check_deb(Path(argv[2]), Path(argv[3]), argv[4])
    else:
        print(__doc__, file=sys.stderr)
        return 2
    for f in failures:
        print(f"FAIL: {f}", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
