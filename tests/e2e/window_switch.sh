#!/usr/bin/env bash
# Full screen and a window. Alt+Enter and F11 switch the game's screen between full screen and
# a window of the largest whole multiple of 320 x 240 that fits the desktop's usable area,
# centred in it; a resized window keeps the picture at a whole multiple, centred on black; the
# title phase goes on through Alt+Enter; "--window" starts in the window.
#
# The 1280 x 1000 screen would take the picture 4x; a panel keeps its top 30 and bottom 20
# rows from windows (the usable area is 1280 x 950 at (0, 30)), so the window is 3x:
# 960 x 720 at (160, 145).
XVFB_SCREEN=1280x1000x24
source "$(dirname "$0")/xvfb.sh"
program=$1
export SDL_AUDIODRIVER=dummy
xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA "0, 30, 1280, 950"
cd "$work"

# As lit, with every digit: the areas here are large enough for ImageMagick's default
# precision to answer in exponent notation.
lit() {
  convert "$work/$1.png" -crop "$2" +repage -fill white +opaque black -precision 12 \
    -format "%[fx:int(mean*w*h+0.5)]" info:
}
# Runs the command until it succeeds, for at most $1 seconds; the last try decides.
within() {
  local limit=$1
  shift
  for _ in $(seq $((limit * 10))); do
    "$@" && return 0
    sleep 0.1
  done
  "$@"
}
geometry() {
  eval "$(xdotool getwindowgeometry --shell "$window")"
  echo "${WIDTH}x${HEIGHT}+${X}+${Y}"
}
geometry_is() { [ "$(geometry)" = "$1" ]; }
# More than half of the area $1 (WxH+X+Y) is lit: the title picture shows there.
title_in() {
  shot title
  local w=${1%%x*} rest=${1#*x}
  local h=${rest%%+*}
  [ "$(lit title "$1")" -gt $((w * h / 2)) ]
}
# The picture at 2x in the window's middle, black all around it.
picture_at_2x() {
  eval "$(xdotool getwindowgeometry --shell "$window")"
  local left=$(((WIDTH - 640) / 2)) top=$(((HEIGHT - 480) / 2))
  shot resized
  [ "$(lit resized "${left}x${HEIGHT}+${X}+${Y}")" -eq 0 ] &&
    [ "$(lit resized "${WIDTH}x${top}+${X}+${Y}")" -eq 0 ] &&
    [ "$(lit resized "${left}x${HEIGHT}+$((X + left + 640))+${Y}")" -eq 0 ] &&
    [ "$(lit resized "${WIDTH}x${top}+${X}+$((Y + top + 480))")" -eq 0 ] &&
    [ "$(lit resized "640x480+$((X + left))+$((Y + top))")" -gt 100000 ]
}
# The game phase: the floor's bricks along the bottom of the 3x picture.
floor_in_window() {
  shot game
  [ "$(lit game 960x24+160+841)" -gt 5000 ]
}
# Starts the program with the given arguments and chooses "Go!" in its dialog.
start_game() {
  "$program" "$@" >"$work/out" 2>"$work/err" &
  game=$!
  local dialog
  dialog=$(timeout 20 xdotool search --sync --onlyvisible --pid "$game" --name '^VROK Loader$' | head -1) ||
    fail "the dialog did not appear"
  xdotool windowfocus --sync "$dialog"
  tap Return
  window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$game" --name '^Vrok Demo Loader$' | head -1) ||
    fail "the game window did not appear"
}
end_game() {
  tap Return
  tap Escape
  wait_end "$game" 10 || fail "the game did not end"
  game=""
  [ "$status" -eq 0 ] || fail "exit code $status"
}

start_game
within 10 geometry_is 1280x1000+0+0 || fail "not full screen at the start: $(geometry)"
within 10 title_in 1280x960+0+20 || fail "no title in full screen"

xdotool key alt+Return
within 10 geometry_is 960x720+160+145 || fail "Alt+Enter: the window is $(geometry)"
within 10 title_in 960x720+160+145 || fail "Alt+Enter ended the title"
shot title_before
within 5 eval '! { shot title_after; cmp -s "$work/title_before.png" "$work/title_after.png"; }' ||
  fail "the title's light stopped moving in the window"

xdotool windowsize "$window" 1000 700
within 10 eval 'geometry | grep -q "^1000x700+"' || fail "the window was not resized: $(geometry)"
within 10 picture_at_2x || fail "the resized window does not show the picture 2x centred on black"

xdotool key F11
within 10 geometry_is 1280x1000+0+0 || fail "F11: not full screen again: $(geometry)"
xdotool key F11
within 10 geometry_is 960x720+160+145 || fail "F11: the window is $(geometry)"
within 10 title_in 960x720+160+145 || fail "the title did not survive F11"

# Return still starts the game: the title phase was never left.
tap Return
within 10 floor_in_window || fail "Return did not start the game in the window"
tap Escape
wait_end "$game" 10 || fail "the game did not end on Escape"
game=""
[ "$status" -eq 0 ] || fail "exit code $status"

# --window: the same window from the start, full screen on Alt+Enter.
start_game --window
within 10 geometry_is 960x720+160+145 || fail "--window: the window is $(geometry)"
within 10 title_in 960x720+160+145 || fail "--window: no title in the window"
xdotool key alt+Return
within 10 geometry_is 1280x1000+0+0 || fail "--window, Alt+Enter: not full screen: $(geometry)"
end_game
echo "window switch checks passed"
