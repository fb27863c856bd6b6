#!/usr/bin/env bash
# A whole run of the real game: the dialog appears, Return chooses "Go!", the loading line
# shows, the title is lit and moving, Return starts the game and the music, the player walks,
# jumps and shoots, Escape ends the run with exit code 0 and the log tells the story.
source "$(dirname "$0")/xvfb.sh"
program=$1
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw" SDL_DISKAUDIODELAY=10

cd "$work"
"$program" >"$work/out" 2>"$work/err" &
game=$!

dialog=$(find_window "$game" 'VROK Loader') || fail "the dialog did not appear"
wait_for 20 dialog_drawn "$dialog" || fail "the dialog was not drawn"
shot dialog
[ "$(lit dialog "${WIDTH}x${HEIGHT}+${X}+${Y}")" -gt 20000 ] || fail "the dialog is not drawn"
[ "$(pixel dialog $((X + 3 + 80)) $((Y + 22 + 162)))" = 000000 ] || fail "no default button edge"
xdotool windowfocus --sync "$dialog"
tap Return

window=$(find_window "$game" 'Vrok Demo Loader') || fail "the game window did not appear"
# The loading line: white text in the middle of a black screen (scaled 2x on 640 x 480).
wait_for 20 loading_shown || fail "no loading line on a black screen"
[ "$(lit loading 242x26+200+228)" -gt 100 ] || fail "the loading line is not in the middle"

wait_for 20 title_shown || fail "the title is not lit"
shot title1
title_moved() { shot title2; ! cmp -s "$work/title1.png" "$work/title2.png"; }
wait_for 10 title_moved || fail "the title's light does not move"

audio_before=$(stat -c %s "$work/audio.raw" 2>/dev/null || echo 0)
tap Return
wait_for 20 game_shown || fail "the game did not begin"
shot start
# Right is held until the player has left the floor's first cell (see below).
walked_away() { shot game; [ "$(lit game 40x32+0+432)" -lt "$(($(lit start 40x32+0+432) / 4))" ]; }
xdotool keydown Right
wait_for 10 walked_away || true
xdotool keyup Right
tap Up
tap space
# Platforms: the floor row (frame rows 232..239, screen rows 464..479) is brick, not black.
[ "$(lit game 640x16+0+464)" -gt 5000 ] || fail "no floor platform"
# The player walked right: at the start it stood in the floor's first cell (frame rows
# 216..231 above the bricks, screen rows 432..463), with Right held it has left it.
[ "$(lit start 40x32+0+432)" -gt 100 ] || fail "no player at the start"
[ "$(lit game 40x32+0+432)" -lt "$(($(lit start 40x32+0+432) / 4))" ] || fail "the player did not walk away"
[ "$(lit game 560x32+40+432)" -gt 100 ] || fail "no player on the floor further right"
# The debug line at the top left.
[ "$(lit game 300x24+0+0)" -gt 100 ] || fail "no debug line"

tap Escape
wait_end "$game" 10 || fail "the game did not end within 10 s of Escape"
game=""
[ "$status" -eq 0 ] || fail "exit code $status"

# The music: what the disk driver wrote once the game started is not silence.
python3 - "$work/audio.raw" "$audio_before" <<'PY' || fail "the music is silent"
import sys
data = open(sys.argv[1], "rb").read()[int(sys.argv[2]):]
loud = sum(1 for b in data[::97] if b not in (0, 0x80))
sys.exit(0 if len(data) > 44100 and loud > len(data[::97]) // 4 else 1)
PY

log=$(sed -E 's/^\[[0-9]{2}:[0-9]{2}\] //' soundsystem.log)
expected="---------- TALPOR LOG: soundsystem.log ---------
Starting Log Session at DATE
TSoundSystem->Init->BASS_Init returned: 1
TSoundSystem->Load->BASS_MusicLoad returned: 1
BASS_Start() returned: 1
End Log Session at DATE"
actual=$(printf '%s\n' "$log" | sed -E 's#at [0-9]{1,2}/[0-9]{2}/[0-9]{4}$#at DATE#')
[ "$actual" = "$expected" ] || fail "soundsystem.log is
$(cat soundsystem.log)"
[ -n "${KEEP_SHOTS:-}" ] && cp "$work"/*.png "$KEEP_SHOTS"/
echo "play checks passed"
