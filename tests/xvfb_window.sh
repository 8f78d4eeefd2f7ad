#!/usr/bin/env bash
# The real desktop program in a real X window (Xvfb): the window's size, the
# title's blinking PUSH START, a game started, steered and abandoned with keys
# sent by xdotool, G showing the unlit segments faintly in a game, quitting
# with Q, and a second run ended by SIGTERM during a game, which must shut down
# as cleanly. Screenshots of the title, of a game and of a game with the unlit
# segments shown go into the output directory.
#
# Usage: xvfb_window.sh PROGRAM OUTPUT_DIRECTORY
# Exit status: 0 passed, 1 failed (the reason on stderr), 77 tools missing.
set -uo pipefail

program=$1
out_dir=$2

for tool in Xvfb xdotool xwininfo import convert compare; do
  if ! command -v "$tool" >/dev/null; then
    echo "needs $tool (scripts/setup installs it)"
    exit 77
  fi
done

mkdir -p "$out_dir"
source_dir=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
xvfb_pid=
program_pid=
cleanup() {
  local pid
  for pid in $program_pid $xvfb_pid; do
    { kill -KILL "$pid" && wait "$pid"; } 2>/dev/null
  done
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAILED: $*" >&2
  [ -f "$work/now.png" ] && cp "$work/now.png" "$out_dir/failed-shot.png" &&
    echo "  the last screenshot: $out_dir/failed-shot.png" >&2
  [ -s "$work/program.log" ] && sed 's/^/  program: /' "$work/program.log" >&2
  exit 1
}

# The 320x240 screen is drawn 3 times larger in the window.
scale=3
window_width=$((320 * scale))
window_height=$((240 * scale))

# Where things are on the 320x240 screen (src/display/layout.cpp): the car's
# lane places 1 to 3, 50x30 pictures at x = 3 + 66 * place, y = 208, where
# nothing else is ever drawn; the PUSH START banner, 128x16 at 96, 25.
car_area() { echo "50 30 $((3 + 66 * $1)) 208"; }
banner_area="128 16 96 25"

# The bare road, as large as in the window, to tell what is lit.
convert "$source_dir/assets/images/road_background.xpm" -scale "$((scale * 100))%" "$work/road.png" ||
  fail "cannot read the road picture"

# Xvfb picks a free display itself and writes its number to descriptor 3.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(cat "$work/display")"

# The program as a user starts it: the real video driver and none of
# sdl12-compat's settings; no sound device is needed.
# In a sanitizer build: AddressSanitizer's slow unwinding at every malloc
# deadlocks in the X libraries' unwind tables, and those libraries (D-Bus,
# the input method) keep memory to the end that LeakSanitizer reports. The
# headless runs check the program's own leaks; here it is the exit status.
sanitizer_settings="${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=1:detect_leaks=0"
window=
start_program() {
  env -u SDL_VIDEODRIVER -u SDL12COMPAT_WINDOW_SCALING -u SDL12COMPAT_SCALE_METHOD \
    -u SDL12COMPAT_USE_GAME_CONTROLLERS SDL_AUDIODRIVER=dummy ASAN_OPTIONS="$sanitizer_settings" \
    "$program" >"$work/program.log" 2>&1 &
  program_pid=$!
  window=$(timeout 20 xdotool search --sync --onlyvisible --name '^lcdrive$' | head -n 1)
  [ -n "$window" ] || fail "no window named lcdrive within 20 s"
  # Keys go to the window with the focus, and there is no window manager.
  xdotool mousemove --window "$window" 10 10
  xdotool windowfocus --sync "$window"
}

# Waits for the program to end, at most $1 seconds, and sets exit_status
# (here, not in a subshell: only this shell can wait for its child).
exit_status=
wait_for_exit() {
  exit_status="still running after $1 s"
  for _ in $(seq $(($1 * 10))); do
    if ! kill -0 "$program_pid" 2>/dev/null; then
      wait "$program_pid"
      exit_status=$?
      program_pid=
      return
    fi
    sleep 0.1
  done
}

# A screenshot of the whole X screen, cut down to the window.
window_x=0
window_y=0
screenshot() {
  import -window root "$work/root.png" || fail "import could not take a screenshot"
  convert "$work/root.png" -crop "${window_width}x${window_height}+${window_x}+${window_y}" +repage "$1"
}

# Whether something is lit in the area "w h x y" (screen pixels) of a shot:
# more than a tenth of its pixels are not the bare road. The screen's 16-bit
# colours differ a little from the picture's own, hence the fuzz.
area_lit() {
  local shot=$1 width=$2 height=$3 x=$4 y=$5
  local geometry="$((width * scale))x$((height * scale))+$((x * scale))+$((y * scale))"
  local differing
  differing=$(convert "$work/road.png" "$shot" -crop "$geometry" +repage miff:- |
    compare -fuzz 8% -metric AE - null: 2>&1)
  [ "${differing%%.*}" -gt $((width * height * scale * scale / 10)) ]
}

# How many of the area's pixels (window pixels) differ between two shots by
# more than the fuzz given in per cent.
area_differing() {
  local first=$1 second=$2 fuzz=$3 width=$4 height=$5 x=$6 y=$7
  local geometry="$((width * scale))x$((height * scale))+$((x * scale))+$((y * scale))"
  local differing
  differing=$(convert "$first" "$second" -crop "$geometry" +repage miff:- |
    compare -fuzz "$fuzz%" -metric AE - null: 2>&1)
  echo "${differing%%.*}"
}

# G in a game: the unlit places of the car show faintly, darker than the road
# but far from the black of the lit car, and G again hides them. The car
# stands at place 3; places 1 and 2 are unlit. Returns 2, as
# steer_through_a_game does, when an oncoming car may have hit ours first.
show_the_ghosts() {
  local car_pixels=$((50 * 30 * scale * scale)) shown faint ghosts_result=0
  xdotool key g
  sleep 0.15
  screenshot "$work/ghosts.png"
  # shellcheck disable=SC2046
  shown=$(area_differing "$work/road.png" "$work/ghosts.png" 2 $(car_area 1))
  # shellcheck disable=SC2046
  faint=$(area_differing "$work/road.png" "$work/ghosts.png" 25 $(car_area 1))
  echo "with G, $shown pixels of the empty place 1 differ from the road, $faint by more than 25%"
  [ "$shown" -gt $((car_pixels / 4)) ] || fail "G shows no ghost of the car at place 1"
  [ "$faint" = 0 ] || fail "the ghost at place 1 is not faint: $faint pixels far from the road"
  # shellcheck disable=SC2046
  if area_lit "$work/ghosts.png" $(car_area 3); then
    cp "$work/ghosts.png" "$out_dir/window-ghosts.png"
  else
    echo "with G the car is no longer at place 3: an oncoming car may have come first"
    ghosts_result=2
  fi
  xdotool key g
  sleep 0.15
  screenshot "$work/now.png"
  # shellcheck disable=SC2046
  shown=$(area_differing "$work/road.png" "$work/now.png" 2 $(car_area 1))
  [ "$shown" = 0 ] || fail "after G again $shown pixels of the empty place 1 still differ from the road"
  return "$ghosts_result"
}

# The lane place 1 to 3 where the car stands, 0 when it is on a shoulder,
# "several" when more than one place seems lit.
car_lane_place() {
  local shot=$1 place found=0
  for place in 1 2 3; do
    # shellcheck disable=SC2046
    if area_lit "$shot" $(car_area "$place"); then
      [ "$found" = 0 ] || found=several
      [ "$found" = several ] || found=$place
    fi
  done
  echo "$found"
}

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# After a key: where the car stands, in $place, and a shot of it in now.png.
place=
look_at_car() {
  sleep 0.15  # a few 40 ms ticks for the frame to show the move
  screenshot "$work/now.png"
  place=$(car_lane_place "$work/now.png")
}

# One game's steering from its start on the right shoulder. Returns 0 when
# every move was seen; 2 when an oncoming car may have hit ours first (it then
# stands on the shoulder again, which no key sent here can do), so that the
# caller plays again; fails on anything else.
steer_through_a_game() {
  local started_ms step expected what
  xdotool key Return
  started_ms=$(now_ms)
  # Held for a second, well past the X server's auto-repeat delay, Left is
  # still one press: the car moves from the shoulder to place 3 only.
  # Then one place left and one back.
  for step in "3 holding Left" "2 Left" "3 Right"; do
    read -r expected what <<<"$step"
    case $what in
      "holding Left") xdotool keydown Left; sleep 1; xdotool keyup Left ;;
      *) xdotool key "$what" ;;
    esac
    look_at_car
    echo "car at place $place after $what"
    [ "$place" = 2 ] && cp "$work/now.png" "$out_dir/window-game.png"
    [ "$place" = "$expected" ] && continue
    # The first oncoming cars reach the car's row about 3 s into a game.
    if [ "$place" = 0 ] && [ $(($(now_ms) - started_ms)) -gt 2500 ]; then
      echo "an oncoming car may have come first, $(($(now_ms) - started_ms)) ms into the game"
      return 2
    fi
    fail "after $what the car is at place $place, not $expected"
  done
  show_the_ghosts
}

# --- First run: the window, the title, games steered and abandoned, then Q.
start_program
geometry=$(xwininfo -id "$window")
width=$(awk '/^ *Width:/ {print $2}' <<<"$geometry")
height=$(awk '/^ *Height:/ {print $2}' <<<"$geometry")
window_x=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$geometry")
window_y=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$geometry")
echo "window ${width}x${height} at ${window_x},${window_y}"
[ "$width" = "$window_width" ] && [ "$height" = "$window_height" ] ||
  fail "the window is ${width}x${height}, not ${window_width}x${window_height}"

# Two seconds of every segment lit, then the title, whose PUSH START banner
# blinks: lit for 450 ms of every 900.
sleep 2.5
for _ in $(seq 20); do
  screenshot "$work/title.png"
  # shellcheck disable=SC2086
  area_lit "$work/title.png" $banner_area && break
  sleep 0.1
done
# shellcheck disable=SC2086
area_lit "$work/title.png" $banner_area || fail "the title shows no PUSH START banner"
echo "the title shows PUSH START"
cp "$work/title.png" "$out_dir/window-title.png"

for attempt in 1 2 3; do
  steer_through_a_game
  result=$?
  # Escape abandons the game; the title follows.
  xdotool key Escape
  sleep 0.5
  [ "$result" = 0 ] && break
  [ "$attempt" = 3 ] && fail "three games in a row were hit before the steering was seen"
done

xdotool key q
wait_for_exit 10
echo "after Escape and Q the program ends with: $exit_status"
[ "$exit_status" = 0 ] || fail "after Escape and Q the program ended with '$exit_status', not 0"

# --- Second run: SIGTERM during a game abandons it and ends the program.
start_program
sleep 3
xdotool key Return
sleep 0.5
kill -TERM "$program_pid"
wait_for_exit 10
echo "after SIGTERM during a game the program ends with: $exit_status"
[ "$exit_status" = 0 ] || fail "after SIGTERM the program ended with '$exit_status', not 0"

echo "passed"
