#!/usr/bin/env bash
# The X server goes away under the running game (its connections closed at once) in one
# phase of the run: the dialog, the loading wait, the title or the game. The run ends at
# once: exit status 1, one line on stderr, the log finished with its end line.
# Usage: display_lost.sh VROK dialog|loading|title|game
source "$(dirname "$0")/../e2e/xvfb.sh"
source "$(dirname "$0")/game.sh"
phase=$2
export SDL_AUDIODRIVER=dummy
cd "$work"
start_game

case $phase in
  dialog) dialog_window >/dev/null || fail "the dialog did not appear" ;;
  loading) go_from_dialog; wait_loading ;;
  title) go_from_dialog; wait_title ;;
  game) go_from_dialog; start_play; press space ;;
  *) fail "unknown phase $phase" ;;
esac

# Ended by a signal, the server closes every connection at once, as a crash does; unlike a
# crash it also takes away its lock file, which another server could otherwise stumble over.
kill "$xvfb"
wait "$xvfb" 2>/dev/null || true
xvfb=""
started=$(date +%s%N)
# A hang shows as no end at all; the deadline leaves room for a loaded machine.
wait_end "$game" 10 || fail "the game did not end after its display went away"
took=$((($(date +%s%N) - started) / 1000000))
game=""
[ "$status" -eq 1 ] || fail "exit code $status, expected 1"
[ "$(cat "$work/err")" = "vrok: lost the display" ] || fail "stderr is not the one line"
expect_log 1 1
echo "display lost in the $phase phase: ended after $took ms, checks passed"
