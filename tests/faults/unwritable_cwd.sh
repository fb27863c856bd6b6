#!/usr/bin/env bash
# A working directory that cannot be written: no log appears, the game runs from the dialog
# to Escape all the same and ends with exit code 0. Permission bits do not stop root, so as
# root the run happens in /proc, where nobody can make a file.
source "$(dirname "$0")/../e2e/xvfb.sh"
source "$(dirname "$0")/game.sh"
export SDL_AUDIODRIVER=dummy
mkdir "$work/readonly"
chmod 555 "$work/readonly"
place="$work/readonly"
if touch "$place/probe" 2>/dev/null; then
  rm -f "$place/probe"
  place=/proc
fi
cd "$place"
start_game
go_from_dialog
start_play
expect_still
expect_walk
xdotool key Escape
expect_clean_end 10
[ -e "$place/soundsystem.log" ] && fail "a log appeared in $place"
cd "$work"
chmod 755 "$work/readonly"
echo "unwritable working directory ($place): checks passed"
