#!/usr/bin/env bash
# The command line: --help and --version answer on stdout and exit 0, any other argument is
# refused in one line on stderr that names it and points to --help, with exit code 2. None of
# them starts the game (there is no display here: a start would say so on stderr).
# usage: options.sh <path of vrok> <version>
set -u
program=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset DISPLAY WAYLAND_DISPLAY
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
# Runs the program with the arguments; sets $rc, and $out and $err to what it printed.
run() {
  "$program" "$@" >"$work/out" 2>"$work/err"
  rc=$?
  out=$(cat "$work/out")
  err=$(cat "$work/err")
}

run --help
[ "$rc" -eq 0 ] || fail "--help: exit code $rc"
[ -z "$err" ] || fail "--help wrote to stderr: $err"
for option in --window --help --version; do
  grep -q -- "^ *$option " <<<"$out" || fail "--help does not list $option"
done
grep -q 'Alt+Enter' <<<"$out" || fail "--help does not mention Alt+Enter"

run --version
[ "$rc" -eq 0 ] || fail "--version: exit code $rc"
[ "$out" = "vrok $version" ] || fail "--version printed '$out', expected 'vrok $version'"
[ -z "$err" ] || fail "--version wrote to stderr: $err"

# Refused, whatever comes before or after.
for arguments in "--bogus" "-h" "window" "--window --fullscreen" "--version=2" ""; do
  if [ -z "$arguments" ]; then
    run ""
    shown="''"
    named="''"
  else
    read -r -a words <<<"$arguments"
    run "${words[@]}"
    shown=$arguments
    named="'${words[${#words[@]} - 1]}'"
  fi
  [ "$rc" -eq 2 ] || fail "$shown: exit code $rc, expected 2"
  [ -z "$out" ] || fail "$shown wrote to stdout: $out"
  [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$shown: expected one line on stderr, got: $err"
  grep -qF -- "$named" <<<"$err" || fail "$shown: the line does not name $named: $err"
  grep -qF -- "--help" <<<"$err" || fail "$shown: the line does not point to --help: $err"
done

# Without an argument the game starts as always: here it finds no display and says so.
run
[ "$rc" -eq 0 ] || fail "no argument: exit code $rc"
grep -q 'no display' <<<"$err" || fail "no argument: the game did not try to start: $err"

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "option checks passed"
