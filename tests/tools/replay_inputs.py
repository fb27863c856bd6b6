#!/usr/bin/env python3
"""vrok-replay's answers to careless arguments and inputs: for each case, the arguments (made
in a fresh directory), the exit code, a piece of the message on stderr, and what must or must
not have been written. Usage: replay_inputs.py REPLAY"""

import json
import os
import subprocess
import sys
import tempfile

REPLAY = os.path.abspath(sys.argv[1])
RETURN_AT_WAIT = "wait RETURN down\n"


def write(path, text):
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    return path


def closing(stdout):
    """The closing line of a transcript, as a dict (None when there is none)."""
    lines = stdout.strip().splitlines()
    return json.loads(lines[-1]) if lines and '"end": true' in lines[-1] else None


# Each case: name, setup(dir) -> arguments, expected exit code, a piece of stderr ("" for
# none), and an optional check(dir, stdout) that returns a problem or None. Options for the
# stdout and the working directory of the run come from the case's extra dict.
def keys(text, *more):
    return lambda d: ["--keys", write(os.path.join(d, "k"), text), *more]


def no_file(*names):
    return lambda d, out: next(
        (f"{n} exists" for n in names if os.path.lexists(os.path.join(d, n))), None)


def has_file(*names):
    return lambda d, out: next(
        (f"{n} missing" for n in names if not os.path.exists(os.path.join(d, n))), None)


def closing_says(code, presents=None):
    def check(d, out):
        end = closing(out)
        if end is None:
            return "no closing line"
        if end["exitCode"] != code or (presents is not None and end["presents"] != presents):
            return f"closing line {end}"
        return None
    return check


def fifo_log(d):
    os.mkfifo(os.path.join(d, "soundsystem.log"))
    return keys(RETURN_AT_WAIT, "--game-frames", "3", "--quiet")(d)


def linked_log(d):
    write(os.path.join(d, "precious"), "keep me\n")
    os.symlink(os.path.join(d, "precious"), os.path.join(d, "soundsystem.log"))
    os.symlink(os.path.join(d, "absent"), os.path.join(d, "dangling"))
    return keys(RETURN_AT_WAIT, "--game-frames", "3", "--quiet")(d)


def unchanged_precious(d, out):
    with open(os.path.join(d, "precious"), encoding="utf-8") as f:
        return None if f.read() == "keep me\n" else "the link's target was written"


def png_blocked(d):
    os.makedirs(os.path.join(d, "shots", "000002.png"))  # a directory where a frame goes
    return keys(RETURN_AT_WAIT, "--game-frames", "20", "--png", os.path.join(d, "shots"))(d)


def a_file(d):
    return write(os.path.join(d, "file"), "")


def a_fifo(d):
    os.mkfifo(os.path.join(d, "fifo"))
    return os.path.join(d, "fifo")


CASES = [
    # Output directories: made with their parents, or refused before the run.
    ("png dir and parents made", keys(RETURN_AT_WAIT, "--game-frames", "1", "--quiet",
                                      "--png", "a/b/c"), 0, "", has_file("a/b/c/000001.png"), {}),
    ("png dir under a file", lambda d: ["--png", a_file(d) + "/x"], 2,
     "cannot make directory '", no_file("soundsystem.log"), {}),
    ("resources dir and parents made", lambda d: ["--export-resources", "r/s"], 0, "",
     lambda d, out: None if len(os.listdir(os.path.join(d, "r/s"))) > 3 else "too few", {}),
    ("resources dir under a file", lambda d: ["--export-resources", a_file(d) + "/x"], 2,
     "for --export-resources: Not a directory", None, {}),
    ("a frame that cannot be written ends the run at once", png_blocked, 4,
     "shots/000002.png: ", closing_says(4, presents=3), {}),
    # Key scripts: regular readable files of bounded size only.
    ("keys a directory", lambda d: ["--keys", d], 2, "': not a regular file", None, {}),
    ("keys /dev/zero", lambda d: ["--keys", "/dev/zero"], 2, "not a regular file", None, {}),
    ("keys a FIFO", lambda d: ["--keys", a_fifo(d)], 2,
     "not a regular file", None, {}),
    ("keys missing", lambda d: ["--keys", d + "/none"], 2, "No such file or directory", None, {}),
    ("keys over 1 MiB", lambda d: ["--keys", write(d + "/big", "#" * (1 << 20) + "\n")], 2,
     "larger than 1 MiB", None, {}),
    ("keys of exactly 1 MiB", lambda d: ["--keys", write(d + "/big", "#" * (1 << 20)),
                                         "--max-presents", "1", "--quiet"], 0, "", None, {}),
    ("keys beginning with a byte-order mark", keys("\ufeff" + RETURN_AT_WAIT, "--game-frames",
                                                   "2", "--quiet"), 0, "",
     closing_says(0, presents=4), {}),
    # The transcript cannot be written.
    ("stdout /dev/full", keys(RETURN_AT_WAIT, "--game-frames", "2"), 4,
     "cannot write the transcript to standard output: No space left on device", None,
     {"stdout": "/dev/full"}),
    ("stdout /dev/full, quiet", keys(RETURN_AT_WAIT, "--game-frames", "2", "--quiet"), 4,
     "No space left on device", None, {"stdout": "/dev/full"}),
    ("stdout closed", keys(RETURN_AT_WAIT, "--game-frames", "2"), 4,
     "standard output is closed", no_file("soundsystem.log"), {"stdout": "closed"}),
    # A title that nothing can end, and one that the script ends late.
    ("game frames without a Return", keys("3 LEFT down\n", "--game-frames", "5", "--quiet"), 5,
     "the title phase is still on at presentation 4", closing_says(5, presents=5), {}),
    ("game frames with a late Return", keys("40 RETURN down\n", "--game-frames", "5",
                                            "--quiet"), 0, "", closing_says(0, presents=46), {}),
    ("game frames, Return at random", lambda d: ["--random-keys", "7", "--game-frames", "5",
                                                 "--quiet"], 0, "", closing_says(0), {}),
    # Empty values, signs and spaces in numbers, commas in lists.
    *[(f"empty {o}", lambda d, o=o: [o, ""], 2, f"empty value for {o}", None, {})
      for o in ("--png", "--keys", "--export-resources", "--png-list", "--modes")],
    *[(f"random keys '{v}'", lambda d, v=v: ["--random-keys", v], 2,
       f"bad value for --random-keys: '{v}'", None, {})
      for v in (" -5", "-5", "+5", "5 ", "18446744073709551616")],
    *[(f"max presents '{v}'", lambda d, v=v: ["--max-presents", v], 2,
       "bad value for --max-presents", None, {}) for v in (" 5", "+5", "5x")],
    *[(f"modes '{v}'", lambda d, v=v: ["--modes", v], 2, msg, None, {}) for v, msg in (
        (",320x240x16", "empty item in --modes"), ("320x240x16,", "empty item in --modes"),
        ("320x240x16,,320x240x32", "empty item in --modes"),
        ("320x240x16, 320x240x32", "bad mode in --modes: ' 320x240x32'"),
        ("320x240x+16", "bad mode"), ("320x240", "bad mode"))],
    ("modes joined by single commas", lambda d: ["--modes", "640x480x32,320x240x16",
                                                 "--max-presents", "1", "--quiet"], 0, "", None,
     {}),
    ("png list with an empty item", lambda d: ["--png", "p", "--png-list", "1,,2"], 2,
     "empty item in --png-list", None, {}),
    ("png list without png", lambda d: ["--png-list", "1"], 2, "--png-list needs --png", None,
     {}),
    # A depth the offered modes lack: said, and the run goes on.
    ("depth the modes lack", keys(RETURN_AT_WAIT, "--depth", "32", "--modes", "320x240x16",
                                  "--game-frames", "1"), 0,
     "--modes offers no 320x240x32 mode",
     lambda d, out: None if '"depth": 16' in out else "not run at 16 bits", {}),
    # The virtual milliseconds per presentation.
    ("ms per present at its limit", lambda d: ["--ms-per-present", "60000", "--max-presents",
                                               "1", "--quiet"], 0, "", None, {}),
    *[(f"ms per present '{v}'", lambda d, v=v: ["--ms-per-present", v], 2,
       "bad value for --ms-per-present", None, {})
      for v in ("60000.5", "1e7", "-1", " 5", "inf", "nan", "0x10", ".")],
    # The log file in the working directory: a FIFO is not waited on, a link not followed.
    ("log path a FIFO", fifo_log, 0, "", closing_says(0), {}),
    ("log path a planted link", linked_log, 0, "", unchanged_precious, {}),
]

if os.geteuid() != 0:  # permission bits do not stop root
    def unreadable(d):
        path = write(os.path.join(d, "k"), RETURN_AT_WAIT)
        os.chmod(path, 0)
        return ["--keys", path]
    CASES.append(("keys unreadable", unreadable, 2, "Permission denied", None, {}))


def run(case):
    name, setup, code, fragment, check, extra = case
    with tempfile.TemporaryDirectory(prefix="vrok-inputs-") as d:
        args = setup(d)
        stdout = subprocess.PIPE
        closer = None
        if extra.get("stdout") == "/dev/full":
            stdout = open("/dev/full", "w", encoding="utf-8")
        elif extra.get("stdout") == "closed":
            stdout = subprocess.DEVNULL
            closer = lambda: os.close(1)  # noqa: E731
        try:
            result = subprocess.run([REPLAY, *args], cwd=d, stdout=stdout,
                                    stderr=subprocess.PIPE, text=True, timeout=60,
                                    preexec_fn=closer)
        except subprocess.TimeoutExpired:
            return f"{name}: did not end within 60 s"
        finally:
            if stdout not in (subprocess.PIPE, subprocess.DEVNULL):
                stdout.close()
        problems = []
        if result.returncode != code:
            problems.append(f"exit code {result.returncode}, expected {code}")
        if fragment and fragment not in result.stderr:
            problems.append(f"stderr lacks {fragment!r}")
        if not fragment and result.stderr:
            problems.append("unexpected stderr")
        if check is not None and not problems:
            problem = check(d, result.stdout or "")
            if problem:
                problems.append(problem)
        if problems:
            return f"{name} ({' '.join(args)}): {'; '.join(problems)}\n  stderr: {result.stderr}"
    return None


failures = [f for f in map(run, CASES) if f]
for failure in failures:
    print("FAILED:", failure)
print(f"{len(CASES)} cases, {len(failures)} failures")
sys.exit(1 if failures else 0)
