#!/usr/bin/env bash
# Focus lost and regained in the middle of the game: another window takes the keyboard, the
# game goes on presenting but its player no longer hears the keys; once the game window has
# the focus back, the keys move the player again and Escape ends the run with exit code 0.
source "$(dirname "$0")/../e2e/xvfb.sh"
source "$(dirname "$0")/game.sh"
export SDL_AUDIODRIVER=dummy
cd "$work"
start_game
go_from_dialog
start_play
expect_walk "before the focus was lost"

# A small window in the top right corner takes the focus.
xmessage -geometry 160x40+470+10 "focus thief" &
thief_pid=$!
trap 'kill $thief_pid 2>/dev/null || true; cleanup' EXIT
thief=$(timeout 20 xdotool search --sync --onlyvisible --pid "$thief_pid" --name '^xmessage$' | head -1) ||
  fail "the other window did not appear"
xdotool windowfocus --sync "$thief"

# The game goes on (the screen keeps changing) while Right goes to the other window.
shot away1
xdotool keydown Right
sleep 1
xdotool keyup Right
shot away2
same away1 away2 $debug_line || fail "the game heard a key meant for another window"
cmp -s "$work/away1.png" "$work/away2.png" && fail "the game stopped while it had no focus"
kill -0 "$game" 2>/dev/null || fail "the game ended when it lost the focus"

window=$(game_window) || fail "the game window is gone"
xdotool windowfocus --sync "$window"
expect_still "after the focus came back"
expect_walk "after the focus came back"
xdotool key Escape
expect_clean_end 10
echo "focus lost and regained: checks passed"
