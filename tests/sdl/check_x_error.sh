#!/usr/bin/env bash
# An X error reported to the program does not end it (see x11/x_error.cpp); with
# VROK_DEBUG_LIBS set, the error is named on stderr.
# Usage: check_x_error.sh <x_error>
source "$(dirname "$0")/../e2e/xvfb.sh"
program=$1
for debug in "" 1; do
  status=0
  VROK_DEBUG_LIBS=$debug "$program" >"$work/out" 2>"$work/err" || status=$?
  [ "$status" -eq 0 ] && grep -qx alive "$work/out" || fail "exit code $status, stdout: $(cat "$work/out")"
  if [ -n "$debug" ]; then
    grep -q '^vrok: X error 3 on request 8\.0 .* passed over$' "$work/err" ||
      fail "the error was not named"
  else
    [ ! -s "$work/err" ] || fail "stderr is not empty"
  fi
done
echo "X error passed over: checks passed"
