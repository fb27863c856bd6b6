#!/usr/bin/env bash
# The start-up dialog on a real X server (Xvfb): it appears as "VROK Loader", 330 x 220, with
# its controls drawn; Escape leaves it open and Return chooses "Go!" (32 bits). A second run
# drags it by its free surface, picks 16 bits and clicks "Go!"; a third is stopped by SIGTERM.
# Exits 77 (skipped) when the X tools are missing.
# Usage: check_dialog.sh <setup_dialog_sdl>
set -euo pipefail

program=$1
for tool in Xvfb xdotool import convert; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is not installed"
    exit 77
  fi
done

export SDL_VIDEODRIVER=x11
export SDL_AUDIODRIVER=dummy
# In sanitizer builds: what libdbus leaves behind at exit is not the program's leak.
export LSAN_OPTIONS="suppressions=$(dirname "$0")/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

work=$(mktemp -d)
xvfb=""
dialog=""
cleanup() {
  [ -n "$dialog" ] && kill -9 "$dialog" 2>/dev/null || true
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAILED: $*"
  echo "--- program stderr:"
  cat "$work/err" 2>/dev/null || true
  exit 1
}

# A free display number, chosen by the server itself.
Xvfb -displayfd 3 -screen 0 800x600x24 -noreset -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"

# The colour of screen pixel (x, y) as rrggbb.
pixel() {
  convert "$work/shot.png" -format "%[hex:p{$1,$2}]" info: | cut -c1-6 | tr 'A-F' 'a-f'
}

expect_pixel() { # x y rrggbb what
  local got
  got=$(pixel "$1" "$2")
  [ "$got" = "$3" ] || fail "$4: pixel ($1, $2) is $got, expected $3"
}

# Starts the program and waits for its dialog to be drawn; sets $dialog (pid), $window (X id)
# and the window's geometry ($X, $Y, $WIDTH, $HEIGHT); $work/shot.png shows it.
start_dialog() {
  "$program" >"$work/out" 2>"$work/err" &
  dialog=$!
  window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$dialog" --name '^VROK Loader$' |
    head -1) || fail "the dialog did not appear"
  eval "$(xdotool getwindowgeometry --shell "$window")"
  # Shown is not yet drawn (sanitizer builds are slow): wait for the frame's grey.
  for _ in $(seq 100); do
    import -window root "$work/shot.png"
    [ "$(pixel $((X + 1)) $((Y + 1)))" = d4d0c8 ] && return
    sleep 0.1
  done
  fail "the dialog was not drawn"
}

# Waits for the program to end and checks its exit code and its line.
expect_result() {
  local status=0
  for _ in $(seq 300); do
    kill -0 "$dialog" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$dialog" 2>/dev/null && fail "the program did not end"
  wait "$dialog" || status=$?
  dialog=""
  [ "$status" -eq 0 ] || fail "exit code $status"
  grep -qx "$1" "$work/out" || fail "printed '$(cat "$work/out")', expected '$1'"
}

# --- Run 1: looks, Escape, Return ---
start_dialog
[ "$WIDTH" -eq 330 ] && [ "$HEIGHT" -eq 220 ] || fail "dialog is ${WIDTH}x${HEIGHT}"
# Geometry of the controls with the 8-point dialog font (base units 6 x 13): the client area
# starts at (3, 22); "Go!" spans client (7, 162)-(157, 186), "320x240x32" is a radio button
# whose 12-pixel mark has its top-left corner at client (15, 91).
expect_pixel $((X + 1)) $((Y + 1)) d4d0c8 "frame (filled with the scroll-bar grey)"
expect_pixel $((X + 160)) $((Y + 10)) d4d0c8 "caption area (filled too)"
expect_pixel $((X + 3 + 80)) $((Y + 22 + 162)) 000000 "top edge of the default button"
expect_pixel $((X + 3 + 80)) $((Y + 22 + 163)) 000000 "second edge of the default button"
expect_pixel $((X + 3 + 15 + 5)) $((Y + 22 + 91 + 5)) 000000 "dot of the checked 32-bit choice"
expect_pixel $((X + 3 + 15 + 2)) $((Y + 22 + 91 + 6)) ffffff "inside of an enabled radio mark"
xdotool windowfocus --sync "$window"
xdotool key Escape
# Nothing is to happen: half a second is given for it not to.
sleep 0.5
kill -0 "$dialog" 2>/dev/null || fail "Escape closed the dialog"
xdotool key Return
expect_result "go 1 exit 0 bits 32 raytracer 1"

# --- Run 2: drag by the surface, click 16 bits, click Go! ---
start_dialog
x0=$X
y0=$Y
# Each move of the pointer is followed until the window stands where it takes it.
moved_to() { # x y: the window's top-left corner is there
  eval "$(xdotool getwindowgeometry --shell "$window")"
  [ "$X" -eq "$1" ] && [ "$Y" -eq "$2" ]
}
follow() { # x y
  for _ in $(seq 100); do
    moved_to "$1" "$2" && return 0
    sleep 0.1
  done
  fail "dragged from ($x0, $y0) to ($X, $Y), expected ($1, $2)"
}
xdotool mousemove $((x0 + 10)) $((y0 + 175)) mousedown 1
xdotool mousemove $((x0 + 30)) $((y0 + 185))
follow $((x0 + 20)) $((y0 + 10))
xdotool mousemove $((x0 + 60)) $((y0 + 205))
follow $((x0 + 50)) $((y0 + 30))
xdotool mouseup 1
xdotool mousemove $((X + 3 + 15 + 6)) $((Y + 22 + 24 + 8)) click 1 # "320x240x16"
# The click has taken once the 32-bit choice shows no dot any more.
for _ in $(seq 100); do
  import -window root "$work/shot.png"
  [ "$(pixel $((X + 3 + 15 + 5)) $((Y + 22 + 91 + 5)))" = ffffff ] && break
  sleep 0.1
done
xdotool mousemove $((X + 3 + 80)) $((Y + 22 + 174)) click 1 # "Go!"
expect_result "go 1 exit 0 bits 16 raytracer 1"

# --- Run 3: a stop request from outside takes the dialog down ---
start_dialog
kill -TERM "$dialog"
expect_result "go 1 exit 0 bits 32 raytracer 1"

echo "dialog checks passed"
