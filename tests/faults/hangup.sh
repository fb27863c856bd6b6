#!/usr/bin/env bash
# The terminal closed (SIGHUP) in the dialog, the title and the game: the run ends as SIGTERM
# ends it, with exit code 0 and the whole log written.
source "$(dirname "$0")/../e2e/xvfb.sh"
source "$(dirname "$0")/game.sh"
export SDL_AUDIODRIVER=dummy
cd "$work"
for phase in dialog title game; do
  rm -f soundsystem.log
  start_game
  case $phase in
    dialog) dialog_window >/dev/null || fail "the dialog did not appear" ;;
    title) go_from_dialog; wait_title ;;
    game) go_from_dialog; start_play ;;
  esac
  kill -HUP "$game"
  expect_clean_end 10
  expect_log 1 1
  echo "hang-up in the $phase phase: checks passed"
done
