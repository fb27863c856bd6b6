#!/usr/bin/env bash
# The game window closed by the window manager (WM_DELETE_WINDOW, as a window manager's close
# button sends it) in one phase of the run: the dialog, the loading wait, the title or the
# game. In the dialog the close is its cancel, which it does not act on: the dialog stays and
# "Exit" still ends the run. In the other phases the window goes and the run ends at once,
# with exit code 0 and the whole log written.
# Usage: window_closed.sh VROK WM_CLOSE dialog|loading|title|game
source "$(dirname "$0")/../e2e/xvfb.sh"
source "$(dirname "$0")/game.sh"
wm_close=$2 phase=$3
export SDL_AUDIODRIVER=dummy
cd "$work"
start_game

if [ "$phase" = dialog ]; then
  dialog=$(dialog_window) || fail "the dialog did not appear"
  wait_for 20 dialog_drawn "$dialog" || fail "the dialog was not drawn"
  "$wm_close" "$dialog" || fail "the dialog does not take a window manager's close"
  # Nothing is to happen: a second is given for it not to.
  sleep 1
  kill -0 "$game" 2>/dev/null || fail "the program ended when the dialog was closed"
  xdotool search --onlyvisible --pid "$game" --name '^VROK Loader$' >/dev/null ||
    fail "the dialog went away when it was closed"
  # "Exit" spans client (157, 162)-(310, 186); the client area starts at (3, 22).
  eval "$(xdotool getwindowgeometry --shell "$dialog")"
  xdotool mousemove $((X + 3 + 233)) $((Y + 22 + 174)) click 1
  expect_clean_end 10
  xdotool search --name '^Vrok Demo Loader$' >/dev/null 2>&1 && fail "a game window was opened"
  expect_log 1 1
  echo "window closed in the dialog: checks passed"
  exit 0
fi

go_from_dialog
case $phase in
  loading) wait_loading ;;
  title) wait_title ;;
  game)
    start_play
    press space
    ;;
  *) fail "unknown phase $phase" ;;
esac
window=$(game_window) || fail "the game window is gone before it was closed"
"$wm_close" "$window" || fail "the game window does not take a window manager's close"
expect_clean_end 10
xdotool search --name '^Vrok Demo Loader$' >/dev/null 2>&1 && fail "the game window is still there"
expect_log 1 1
echo "window closed in the $phase phase: checks passed"
