# Shared by the end-to-end scripts: a private X server, a work folder, screenshots and pixels.
# Sourced; sets DISPLAY and $work, and cleans up on exit (killing $game if still running).
# The screen is 640 x 480 unless XVFB_SCREEN names another (WxHxDEPTH); XVFB_OPTIONS are
# further options for the server.
set -euo pipefail
export SDL_VIDEODRIVER=x11
# In sanitizer builds: the GL driver and libdbus leave allocations behind at exit from
# libraries that are already unloaded, which no suppression can name. Leak checks stay with
# the unit tests; here the sanitizers watch for memory errors.
export ASAN_OPTIONS="detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
work=$(mktemp -d)
xvfb=""
game=""
cleanup() {
  [ -n "$game" ] && kill -9 "$game" 2>/dev/null || true
  [ -n "$xvfb" ] && { kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null || true; }
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAILED: $*"
  echo "--- game stderr:"; cat "$work/err" 2>/dev/null || true
  [ -n "${KEEP_SHOTS:-}" ] && cp "$work"/*.png "$KEEP_SHOTS"/ 2>/dev/null
  exit 1
}

# -noreset: the server would otherwise reset whenever its last client leaves, refusing
# connections for a moment (a program started then finds no display) and clearing the root
# window's properties.
Xvfb -displayfd 3 -screen 0 "${XVFB_SCREEN:-640x480x24}" -noreset ${XVFB_OPTIONS:-} -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"

shot() { import -window root "$work/$1.png"; }
# The colour of pixel (x, y) of screenshot $1 as rrggbb.
pixel() { convert "$work/$1.png" -format "%[hex:p{$2,$3}]" info: | cut -c1-6 | tr 'A-F' 'a-f'; }
# Number of pixels of screenshot $1 inside the geometry $2 (WxH+X+Y) that are not black.
lit() {
  convert "$work/$1.png" -crop "$2" +repage -fill white +opaque black -format "%[fx:int(mean*w*h+0.5)]" info:
}
# The game reads keys as levels once per frame: a key is held for a few frames so that a
# frame sees it down.
tap() { xdotool keydown "$1"; sleep 0.2; xdotool keyup "$1"; }
# The first visible window of process $1 named exactly $2, once there is one; fails after $3
# seconds (20 when not given). xdotool itself gives up with an X error when a window goes
# away while it looks (as the dialog's does when the game's comes), so it is asked again.
find_window() {
  local deadline=$((SECONDS + ${3:-20})) found
  while :; do
    found=$(xdotool search --onlyvisible --pid "$1" --name "^$2\$" 2>/dev/null | head -1) || true
    [ -n "$found" ] && { echo "$found"; return 0; }
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}
# Runs "$@" every 0.1 s until it succeeds; returns 1 once $1 seconds have passed without.
wait_for() {
  local limit=$1
  shift
  local deadline=$((SECONDS + limit))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}
# True once the dialog window $1 is drawn: its frame shows the dialog's grey. Sets X, Y, WIDTH
# and HEIGHT to the window's geometry.
dialog_drawn() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  shot drawn
  [ "$(pixel drawn $((X + 1)) $((Y + 1)))" = d4d0c8 ]
}
# True while the title's light fills the screen, and once the game's screen (mostly black
# around its platforms) has replaced it.
# The loading line on an otherwise black screen: a few thousand lit pixels, where the dialog
# has tens of thousands, the game more and the title all. The loading screen may stay only a
# second, so the screenshot (kept as loading.png) and its count are one quick command.
loading_shown() {
  local count
  count=$(convert x:root -write "$work/loading.png" -fill white +opaque black \
    -format "%[fx:int(mean*w*h+0.5)]" info:)
  [ "$count" -gt 100 ] && [ "$count" -lt 20000 ]
}
title_shown() { shot phase; [ "$(lit phase 640x480+0+0)" -gt 200000 ]; }
game_shown() { shot phase; [ "$(lit phase 640x480+0+0)" -lt 150000 ]; }
# Waits up to $2 seconds for process $1 to end; its exit code in $status.
wait_end() {
  local pid=$1 limit=$2
  for _ in $(seq $((limit * 10))); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && return 1
  status=0
  wait "$pid" || status=$?
  return 0
}
# The display number is written once the server listens; that it answers is checked too.
answers() { xdotool getdisplaygeometry >/dev/null 2>&1; }
wait_for 20 answers || fail "Xvfb does not answer on $DISPLAY"
