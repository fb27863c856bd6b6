#!/usr/bin/env bash
# The SDL backend on a real X server (Xvfb): for each depth the smoke program shows its bars,
# a screenshot proves they are scaled by whole multiples, crisp and in the right colours, and
# keys sent with xdotool come back as virtual-key codes. Closing from outside (Alt+F4, the
# session's SIGTERM) runs the destroy path, and without a display the program says so in one
# line and ends with 0.
#
# usage: check_sdl.sh <path of sdl_smoke>
# Exit 77 (skipped) when Xvfb, xdotool or ImageMagick are missing.
set -u

smoke=$1
for tool in Xvfb xdotool import convert; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed"
        exit 77
    fi
done

work=$(mktemp -d)
xvfb_pid=
smoke_pid=
cleanup() {
    [ -n "$smoke_pid" ] && kill "$smoke_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

export SDL_VIDEODRIVER=x11
export SDL_AUDIODRIVER=dummy
# In sanitizer builds, memory errors are still caught, but not leaks: on a real display the
# GL driver and libdbus leave allocations of their own at exit that cannot even be traced back
# (the driver is unloaded by then). The backend's own leaks are checked by test_sdl_backend on
# SDL's dummy driver.
export ASAN_OPTIONS="detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Starts an X server of the given size on a free display number (Xvfb picks it).
start_xvfb() {
    rm -f "$work/display"
    Xvfb -displayfd 3 -screen 0 "$1x24" -noreset -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
    if [ ! -s "$work/display" ]; then
        echo "FAIL: Xvfb did not start"
        cat "$work/xvfb.log"
        exit 1
    fi
    export DISPLAY=":$(head -n1 "$work/display")"
}

stop_xvfb() {
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=
}

# Starts the smoke program at a depth and waits for its first flip.
start_smoke() {
    "$smoke" --depth "$1" --seconds 60 >"$work/out" 2>"$work/err" &
    smoke_pid=$!
    # A software OpenGL driver on a loaded machine can take many seconds to start.
    for _ in $(seq 600); do
        grep -q '^ready' "$work/out" && break
        kill -0 "$smoke_pid" 2>/dev/null || break
        sleep 0.1
    done
    if ! grep -q '^ready' "$work/out"; then
        fail "depth $1: the program did not present"
        cat "$work/out" "$work/err"
        return 1
    fi
    sed -n 's/^ready/renderer:/p' "$work/out"
    # Xvfb gives no direct rendering, so OpenGL could only rasterise in software: the
    # backend draws with SDL's own software renderer instead.
    [ -n "${SDL_RENDER_DRIVER:-}" ] || grep -q '^ready [0-9]* software ' "$work/out" ||
        fail "depth $1: not SDL's software renderer under Xvfb"
    # Presented is not yet on the screen: wait until the screen shows more than black.
    for _ in $(seq 100); do
        import -window root "png:$work/first.png"
        [ "$(convert "$work/first.png" -format '%[fx:maxima]' info:)" != 0 ] && return 0
        sleep 0.1
    done
    fail "depth $1: nothing presented reached the screen"
    return 1
}

# Waits up to 10 s until the program's output has a line matching $1 at least $2 times.
wait_output() {
    for _ in $(seq 100); do
        [ "$(grep -c "$1" "$work/out")" -ge "$2" ] && return 0
        sleep 0.1
    done
    return 1
}

# Waits for the program to end by itself; its exit code must be 0.
finish_smoke() {
    local rc
    for _ in $(seq 50); do
        kill -0 "$smoke_pid" 2>/dev/null || break
        sleep 0.1
    done
    wait "$smoke_pid"
    rc=$?
    smoke_pid=
    [ "$rc" -eq 0 ] || fail "$1: exit code $rc"
    grep -q '^destroyed$' "$work/out" || fail "$1: the window was not destroyed"
    # Never unthrottled: about the display's refresh (60 Hz here), nowhere near thousands.
    read -r flips seconds < <(sed -n 's/^flips \([0-9]*\) in \([0-9.]*\) s$/\1 \2/p' "$work/out")
    if [ -n "${flips:-}" ] && awk -v f="$flips" -v s="$seconds" 'BEGIN { exit !(s > 0.5 && f / s > 200) }'; then
        fail "$1: $flips flips in $seconds s: not paced to the display"
    fi
}

# Screen colour at (x, y) of a screenshot as RRGGBB.
pixel() {
    convert "$1" -format "%[pixel:p{$2,$3}]\n" -depth 8 info: |
        sed -n 's/^s\{0,1\}rgba\{0,1\}(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p' |
        { read -r r g b && printf '%02X%02X%02X' "$r" "$g" "$b"; }
}

# Compares a pixel with the expected RRGGBB; `tolerance` per channel.
expect_pixel() {
    local shot=$1 x=$2 y=$3 want=$4 tolerance=$5 what=$6 got
    got=$(pixel "$shot" "$x" "$y")
    if [ -z "$got" ]; then
        fail "$what: no pixel at ($x, $y)"
        return
    fi
    local i
    for i in 0 2 4; do
        local a=$((16#${got:i:2})) b=$((16#${want:i:2}))
        if [ $((a > b ? a - b : b - a)) -gt "$tolerance" ]; then
            fail "$what: pixel ($x, $y) is $got, expected $want"
            return
        fi
    done
}

# The bars of the smoke program (frame words):
#   0x00FF8040 0x00070307 0x00FFFFFF 0x00FF0000 0x0000FF00 0x000000FF 0x00123456 0xFF0000FF
# as they must show at 32 and 24 bits (the top byte never shows) ...
bars_true=(FF8040 070307 FFFFFF FF0000 00FF00 0000FF 123456 0000FF)
# ... and at 16 bits: each channel truncated to 5-6-5 (0x070307 becomes black, 0x123456
# becomes 10/13/10 steps), then widened back by SDL to v * 255 / 31 (or / 63), rounded
# down: 0xFC08 shows as FF8141. SDL's conversion for renderers without a 5-6-5 texture goes
# through lookup tables that can come out one lower (full green as FE), hence tolerance 1.
bars_565=(FF8141 000000 FFFFFF FF0000 00FF00 0000FF 103452 0000FF)

# Checks a screenshot of the bars drawn at `scale` with the picture's top-left at (left, top).
check_picture() {
    local shot=$1 depth=$2 scale=$3 left=$4 top=$5 tolerance=0
    local -a bars=("${bars_true[@]}")
    if [ "$depth" -eq 16 ]; then
        bars=("${bars_565[@]}")
        tolerance=1
    fi
    local what="depth $depth" i x
    for i in 0 1 2 3 4 5 6 7; do
        x=$((left + scale * (40 * i + 20)))
        expect_pixel "$shot" "$x" $((top + scale * 60)) "${bars[i]}" $tolerance "$what, upper bar $i"
        # The lower half is in the opposite order: the picture is not upside down.
        expect_pixel "$shot" "$x" $((top + scale * 180)) "${bars[7 - i]}" $tolerance "$what, lower bar $i"
    done
    # Crisp edges: the last screen column of bar 0 and the first of bar 1, the last row of
    # the upper half and the first of the lower one.
    expect_pixel "$shot" $((left + scale * 40 - 1)) $((top + 30)) "${bars[0]}" $tolerance "$what, bar edge"
    expect_pixel "$shot" $((left + scale * 40)) $((top + 30)) "${bars[1]}" $tolerance "$what, bar edge"
    expect_pixel "$shot" $((left + 10)) $((top + scale * 120 - 1)) "${bars[0]}" $tolerance "$what, middle edge"
    expect_pixel "$shot" $((left + 10)) $((top + scale * 120)) "${bars[7]}" $tolerance "$what, middle edge"
    # The white pixel at (3, 5) is exactly one scale × scale square.
    local dx=$((left + scale * 3)) dy=$((top + scale * 5))
    expect_pixel "$shot" $dx $dy FFFFFF $tolerance "$what, dot"
    expect_pixel "$shot" $((dx + scale - 1)) $((dy + scale - 1)) FFFFFF $tolerance "$what, dot"
    expect_pixel "$shot" $((dx - 1)) $dy "${bars[0]}" $tolerance "$what, beside the dot"
    expect_pixel "$shot" $((dx + scale)) $dy "${bars[0]}" $tolerance "$what, beside the dot"
    expect_pixel "$shot" $dx $((dy - 1)) "${bars[0]}" $tolerance "$what, above the dot"
    expect_pixel "$shot" $dx $((dy + scale)) "${bars[0]}" $tolerance "$what, below the dot"
}

# --- 640 × 480: scale 2, no borders; keys at 32 bits, closing by Alt+F4 and by SIGTERM ---
start_xvfb 640x480
for depth in 32 24 16; do
    start_smoke "$depth" || continue
    import -window root "png:$work/shot$depth.png"
    check_picture "$work/shot$depth.png" "$depth" 2 0 0
    expect_pixel "$work/shot$depth.png" 639 479 "$([ "$depth" -eq 16 ] && echo FF8141 || echo FF8040)" 1 \
        "depth $depth, bottom-right corner"

    if [ "$depth" -eq 32 ]; then
        xdotool key Left Right Up space Return Escape F12 a
        # Held down: the key repeats as further key-downs, then one key-up.
        xdotool keydown Down
        wait_output '^keydown 0x28$' 3
        xdotool keyup Down
        # System keys: F10, and keys pressed while Alt is held.
        xdotool key F10 alt+x
        wait_output '^syskeydown 0x58$' 1
        got=$(sed -n 's/^keydown //p' "$work/out" | grep -v '^0x28$' | tr '\n' ' ')
        [ "$got" = "0x25 0x27 0x26 0x20 0x0D 0x1B 0x7B 0x41 " ] ||
            fail "key-downs were '$got', expected '0x25 0x27 0x26 0x20 0x0D 0x1B 0x7B 0x41 '"
        repeats=$(grep -c '^keydown 0x28$' "$work/out")
        [ "$repeats" -ge 2 ] || fail "a held key gave $repeats key-downs, expected auto-repeat"
        [ "$(grep -c '^keyup 0x28$' "$work/out")" -eq 1 ] || fail "a held key must give one key-up"
        grep -q '^syskeydown 0x79$' "$work/out" || fail "F10 is not a system key"
        grep -q '^syskeydown 0x58$' "$work/out" || fail "Alt+X is not a system key"
        grep -q '^keydown 0x58$' "$work/out" && fail "Alt+X reached the window as an ordinary key"
        # Alt+F4 closes the window through its default handling.
        xdotool key alt+F4
        finish_smoke "Alt+F4"
    else
        # The session telling the program to stop destroys the window as a close does.
        kill -TERM "$smoke_pid"
        finish_smoke "SIGTERM at depth $depth"
    fi
done
stop_xvfb

# --- 700 × 500: still scale 2, the picture centred with black borders ---
start_xvfb 700x500
if start_smoke 32; then
    import -window root "png:$work/borders.png"
    check_picture "$work/borders.png" 32 2 30 10
    for point in "0 0" "29 250" "670 250" "350 9" "350 490" "699 499"; do
        read -r x y <<<"$point"
        expect_pixel "$work/borders.png" "$x" "$y" 000000 0 "border"
    done
    kill -TERM "$smoke_pid"
    finish_smoke "SIGTERM on the larger screen"
fi
stop_xvfb

# --- no display at all: one clear line on stderr, exit code 0 ---
env -u DISPLAY SDL_VIDEODRIVER=x11 "$smoke" --depth 32 >"$work/out" 2>"$work/err"
rc=$?
[ "$rc" -eq 0 ] || fail "without a display: exit code $rc"
[ "$(wc -l <"$work/err")" -eq 1 ] || fail "without a display: expected one line on stderr, got: $(cat "$work/err")"
grep -q 'no display' "$work/err" || fail "without a display: the line does not say so: $(cat "$work/err")"
[ -s "$work/out" ] && fail "without a display: unexpected output: $(cat "$work/out")"
echo "without a display: $(cat "$work/err")"

# No display server at all and no driver named: SDL falls back to drivers that show nothing
# (offscreen); the program must not run unseen but say so and end.
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR="$work/none" \
    "$smoke" --depth 32 --seconds 5 >"$work/out" 2>"$work/err"
rc=$?
[ "$rc" -eq 0 ] || fail "no display server: exit code $rc"
grep -q 'no display' "$work/err" || fail "no display server: not reported: $(cat "$work/err")"
[ -s "$work/out" ] && fail "no display server: the program ran: $(cat "$work/out")"

if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "all SDL window checks passed"
