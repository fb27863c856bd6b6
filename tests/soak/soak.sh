#!/usr/bin/env bash
# One soak run: vrok-replay plays GAME_FRAMES game frames with the invariants checked after
# every frame, then the run must have ended normally, every frame must have been checked and
# the virtual clock must stand at MIN_HOURS or more.
# Usage: soak.sh REPLAY GAME_FRAMES MIN_HOURS [vrok-replay options...]
set -euo pipefail
replay=$1 frames=$2 hours=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" # the run writes soundsystem.log into the current directory

fail() {
  echo "FAILED: $*"
  echo "--- stderr:"; cat "$work/err"
  echo "--- stdout:"; tail -5 "$work/out"
  exit 1
}

start=$SECONDS
status=0
"$replay" --quiet --check-invariants --game-frames "$frames" "$@" >"$work/out" 2>"$work/err" ||
  status=$?
[ "$status" -eq 0 ] || fail "vrok-replay ended with exit code $status"
grep -q '^{"end": true, "exitCode": 0,' "$work/out" || fail "the run did not end with exit code 0"
summary=$(grep '^vrok-replay: invariants held over ' "$work/err") || fail "no summary"
echo "$summary ($((SECONDS - start)) s)"
[[ $summary == *" over $frames game frames "* ]] || fail "not every game frame was played"
clock=$(sed -E 's/.*virtual clock at ([0-9.]+) h$/\1/' <<<"$summary")
awk -v c="$clock" -v h="$hours" 'BEGIN { exit !(c >= h) }' ||
  fail "the virtual clock stands at $clock h, less than $hours h"
echo "soak passed"
