#!/usr/bin/env bash
# The display object on a real X server at 32, 24 and 16 bits: the bars and the text appear
# scaled 2x on the 640 x 480 screen in the right colours (24 bits: blue, green, red in memory;
# 16 bits: the truncated 5-6-5 colour), keys reach the key table with their virtual-key codes,
# and Escape raises the quit request.
source "$(dirname "$0")/xvfb.sh"
program=$1
export SDL_AUDIODRIVER=dummy

near() { # rrggbb rrggbb tolerance: each channel within the tolerance
  python3 -c "import sys
a, b, t = bytes.fromhex(sys.argv[1]), bytes.fromhex(sys.argv[2]), int(sys.argv[3])
sys.exit(0 if all(abs(x - y) <= t for x, y in zip(a, b)) else 1)" "$1" "$2" "$3"
}

for depth in 32 24 16; do
  "$program" "$depth" >"$work/out" 2>"$work/err" &
  game=$!
  timeout 20 xdotool search --sync --onlyvisible --pid "$game" --name '^Vrok Demo Loader$' >/dev/null ||
    fail "$depth bits: no window"
  # Shown before it is drawn: the first bar appears once a frame has been presented.
  presented() { shot "proof$depth"; [ "$(pixel "proof$depth" 80 120)" != 000000 ]; }
  wait_for 20 presented || fail "$depth bits: nothing presented"
  # Bar centres, scaled 2x: (80, 120), (240, 120), (400, 120), (560, 120).
  if [ "$depth" = 16 ]; then
    # 0x00FF8040 packs to 0xFC08: red 11111, green 100000, blue 01000, which the screen shows
    # widened to about ff8141 (each channel within one step of the widened value).
    expected=(ff8141 0000ff 00ff00 000000)
    tolerance=1
  else
    expected=(ff8040 0000ff 00ff00 070307)
    tolerance=0
  fi
  for i in 0 1 2 3; do
    got=$(pixel "proof$depth" $((80 + 160 * i)) 120)
    near "$got" "${expected[$i]}" "$tolerance" || fail "$depth bits: bar $i is $got, expected ${expected[$i]}"
  done
  [ "$(lit "proof$depth" 250x30+200+360)" -gt 200 ] || fail "$depth bits: no text"
  [ "$(pixel "proof$depth" 20 300)" = 000000 ] || fail "$depth bits: black is not black"

  for key in Left Right Up space Return a F1; do tap "$key"; done
  tap Escape
  wait_end "$game" 10 || fail "$depth bits: Escape did not end it"
  game=""
  [ "$status" -eq 0 ] || fail "$depth bits: exit code $status"
  codes=$(grep '^key' "$work/out" | tr '\n' ' ')
  [ "$codes" = "key 0x25 key 0x27 key 0x26 key 0x20 key 0x0D key 0x41 key 0x70 key 0x1B " ] ||
    fail "$depth bits: keys were: $codes"
  grep -qx "quit 1" "$work/out" || fail "$depth bits: no quit request"
done
echo "display proof passed"
