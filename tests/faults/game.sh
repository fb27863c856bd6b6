# Shared by the fault scripts, sourced after ../e2e/xvfb.sh: the real game started in $work
# and driven to its phases with xdotool. Each wait fails the test after a bounded time.
program=$1

# Starts the game in the current directory; its process id in $game.
start_game() {
  "$program" >"$work/out" 2>"$work/err" &
  game=$!
}

dialog_window() {
  timeout 20 xdotool search --sync --onlyvisible --pid "$game" --name '^VROK Loader$' | head -1
}

game_window() {
  timeout 20 xdotool search --sync --onlyvisible --pid "$game" --name '^Vrok Demo Loader$' | head -1
}

# "Go!" by Return in the dialog, then the game window's id in $window. Making its renderer
# can replace the window underneath: look it up again with game_window before using it.
go_from_dialog() {
  local dialog
  dialog=$(dialog_window) || fail "the dialog did not appear"
  wait_for 20 dialog_drawn "$dialog" || fail "the dialog was not drawn"
  xdotool windowfocus --sync "$dialog" key Return
  window=$(game_window) || fail "the game window did not appear"
}

# Waits until the loading line is on the screen (it stays at least a second).
wait_loading() {
  for _ in $(seq 40); do
    shot loading
    [ "$(lit loading 242x26+200+228)" -gt 100 ] && return 0
    sleep 0.05
  done
  fail "no loading line"
}

# Waits until the title is lit.
wait_title() {
  wait_for 20 title_shown || fail "the title did not appear"
}

# Holds a key as a hand would: the game reads keys as levels once per frame, so a press and
# release inside one frame would go unseen.
press() {
  xdotool keydown "$1"
  sleep 0.15
  xdotool keyup "$1"
}

# Return in the title: the game phase begins.
start_play() {
  wait_title
  press Return
  wait_for 20 game_shown || fail "the game did not begin"
}

# The run ends by itself within $1 seconds with exit code 0.
expect_clean_end() {
  wait_end "$game" "$1" || fail "the game did not end within $1 s"
  game=""
  [ "$status" -eq 0 ] || fail "exit code $status"
}

# The whole log was written: set-up lines with the given results, then the end line.
expect_log() {
  local init=$1 load=$2
  [ -f soundsystem.log ] || fail "no soundsystem.log"
  grep -q "^\[[0-9:]*\] TSoundSystem->Init->BASS_Init returned: $init\$" soundsystem.log &&
    grep -q "^\[[0-9:]*\] TSoundSystem->Load->BASS_MusicLoad returned: $load\$" soundsystem.log &&
    grep -q '^\[[0-9:]*\] End Log Session at ' soundsystem.log ||
    fail "soundsystem.log is
$(cat soundsystem.log)"
}

# True when screenshots $1 and $2 are the same inside the geometry $3 (WxH+X+Y).
same() {
  convert "$work/$1.png" -crop "$3" +repage "$work/same_a.png"
  convert "$work/$2.png" -crop "$3" +repage "$work/same_b.png"
  [ "$(compare -metric AE "$work/same_a.png" "$work/same_b.png" null: 2>&1)" = 0 ]
}

# The debug line at the top left (scaled twice on the 640 x 480 screen) shows the player's
# state: it stays put while no key is down and changes when Right walks the player.
debug_line=640x30+0+0
expect_still() {
  shot still1
  sleep 0.3
  shot still2
  same still1 still2 $debug_line || fail "the player moves with no key down $*"
}
walked() { shot walk2; ! same walk1 walk2 $debug_line; }
expect_walk() {
  local moved=0
  shot walk1
  xdotool keydown Right
  wait_for 10 walked && moved=1
  xdotool keyup Right
  [ "$moved" -eq 1 ] || fail "Right did not move the player $*"
}
