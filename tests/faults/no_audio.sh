#!/usr/bin/env bash
# No audio device: the game runs silently from the dialog to Escape, its log shows the
# failed set-up (BASS_Init 0, module handle 0) and the exit code is 0. Two ways to have no
# device: a driver that does not exist, and SDL's disk driver with a file it cannot write.
source "$(dirname "$0")/../e2e/xvfb.sh"
source "$(dirname "$0")/game.sh"
cd "$work"
for way in driver file; do
  if [ "$way" = driver ]; then
    export SDL_AUDIODRIVER=nonexistent
  else
    export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/proc/no-such-dir/audio.raw
  fi
  rm -f soundsystem.log
  start_game
  go_from_dialog
  start_play
  expect_still
  expect_walk
  xdotool key Escape
  expect_clean_end 10
  expect_log 0 0
  echo "no audio device ($way): checks passed"
done
