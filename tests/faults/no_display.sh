#!/usr/bin/env bash
# No display at all: the program says so in one line on stderr and ends with exit code 0,
# whether SDL is told to use X11 or left to try every driver it has. That line is all of
# stderr: the sound and display libraries' complaints (no sound card, no session directory)
# are not shown, with SDL left to find a sound device of its own.
set -euo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
for driver in x11 any; do
  choice=(SDL_VIDEODRIVER="$driver")
  [ "$driver" = any ] && choice=(-u SDL_VIDEODRIVER)
  status=0
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_AUDIODRIVER -u VROK_DEBUG_LIBS "${choice[@]}" \
    timeout 60 "$program" >out 2>err || status=$?
  if [ "$status" -ne 0 ] || [ "$(wc -l <err)" -ne 1 ] || ! grep -q '^Vrok Demo Loader: .*no display' err; then
    echo "FAILED with video driver $driver: exit code $status, stderr:"
    cat err
    exit 1
  fi
  cat err
done
echo "no display: checks passed"
