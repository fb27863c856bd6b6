#!/usr/bin/env bash
# "Exit" in the start-up dialog: the run ends with exit code 0 and no game window ever opens.
source "$(dirname "$0")/xvfb.sh"
program=$1
export SDL_AUDIODRIVER=dummy
cd "$work"
"$program" >"$work/out" 2>"$work/err" &
game=$!
dialog=$(timeout 20 xdotool search --sync --onlyvisible --pid "$game" --name '^VROK Loader$' | head -1) ||
  fail "the dialog did not appear"
wait_for 20 dialog_drawn "$dialog" || fail "the dialog was not drawn"
# "Exit" spans client (157, 162)-(310, 186) with the dialog font's 6 x 13 base units; the
# client area starts at (3, 22).
xdotool mousemove $((X + 3 + 233)) $((Y + 22 + 174)) click 1
wait_end "$game" 10 || fail "Exit did not end the run"
game=""
[ "$status" -eq 0 ] || fail "exit code $status"
xdotool search --name '^Vrok Demo Loader$' >/dev/null 2>&1 && fail "a game window was opened"
echo "dialog exit checks passed"
