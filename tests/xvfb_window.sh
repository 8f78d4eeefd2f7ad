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

# shellcheck source=tests/xvfb_support.sh
source "$(dirname "$0")/xvfb_support.sh" xdotool xwininfo xprop import convert compare

mkdir -p "$out_dir"
before_failing() {
  [ -f "$work/now.png" ] && cp "$work/now.png" "$out_dir/failed-shot.png" &&
    echo "  the last screenshot: $out_dir/failed-shot.png" >&2
}

read_the_road
start_xvfb 1280x1024

# No sound device is needed.
start_program() {
  start_as_a_user SDL_AUDIODRIVER=dummy >"$work/program.log" 2>&1
  find_window "a run"
  # Keys go to the window with the focus, and there is no window manager.
  xdotool mousemove --window "$window" 10 10
  xdotool windowfocus --sync "$window"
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
ghosts_shown() {
  # shellcheck disable=SC2046
  [ "$(area_differing "$work/road.png" "$1" 2 $(car_area 1))" -gt $((50 * 30 * scale * scale / 4)) ]
}
ghosts_hidden() {
  # shellcheck disable=SC2046
  [ "$(area_differing "$work/road.png" "$1" 2 $(car_area 1))" = 0 ]
}
show_the_ghosts() {
  local car_pixels=$((50 * 30 * scale * scale)) shown faint ghosts_result=0
  xdotool key g
  await_picture screenshot "$work/ghosts.png" ghosts_shown "$work/ghosts.png"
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
  await_picture screenshot "$work/now.png" ghosts_hidden "$work/now.png"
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

# After a key: where the car stands, in $place, and a shot of it in now.png,
# once the car stands at the place expected ($1), or on the shoulder again
# (an oncoming car came first), or after 5 s.
place=
car_seen_at() {
  place=$(car_lane_place "$work/now.png")
  [ "$place" = "$1" ] || [ "$place" = 0 ]
}
look_at_car() {
  await_picture screenshot "$work/now.png" car_seen_at "$1"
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
      # The key is held for that long: this is the press, not a wait.
      "holding Left") xdotool keydown Left; sleep 1; xdotool keyup Left ;;
      *) xdotool key "$what" ;;
    esac
    look_at_car "$expected"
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
find_window_place
geometry=$(xwininfo -id "$window")
width=$(awk '/^ *Width:/ {print $2}' <<<"$geometry")
height=$(awk '/^ *Height:/ {print $2}' <<<"$geometry")
echo "window ${width}x${height} at ${window_x},${window_y}"
[ "$width" = "$window_width" ] && [ "$height" = "$window_height" ] ||
  fail "the window is ${width}x${height}, not ${window_width}x${window_height}"

# Two seconds of every segment lit, then the title, whose PUSH START banner
# blinks: lit for 450 ms of every 900.
# The window's class is the one the menu entry names, so that a dock shows
# the running game as its launcher.
entry_class=$(sed -n 's/^StartupWMClass=//p' "$source_dir/data/io.github.lcdrive.lcdrive.desktop.in")
window_class=$(xprop -id "$window" WM_CLASS)
echo "the window's $window_class; the menu entry's StartupWMClass=$entry_class"
[ -n "$entry_class" ] && grep -qF "\"$entry_class\"" <<<"${window_class#*=}" ||
  fail "the window's class ($window_class) is not the menu entry's StartupWMClass ($entry_class)"

await_title 'F1: keys$' "the title screen"
push_start_shown() {
  # shellcheck disable=SC2086
  area_lit "$1" $banner_area
}
await_picture screenshot "$work/title.png" push_start_shown "$work/title.png"
# shellcheck disable=SC2086
area_lit "$work/title.png" $banner_area || fail "the title shows no PUSH START banner"
echo "the title shows PUSH START"
cp "$work/title.png" "$out_dir/window-title.png"

# The title's PUSH START as it is lit, to tell the title from a game.
push_start_lit_again() {
  # shellcheck disable=SC2086
  [ "$(area_differing "$work/title.png" "$1" 8 $banner_area)" = 0 ]
}
for attempt in 1 2 3; do
  steer_through_a_game
  result=$?
  # Escape abandons the game; the title follows, before the next Enter.
  xdotool key Escape
  await_picture screenshot "$work/now.png" push_start_lit_again "$work/now.png" ||
    fail "after Escape the title's PUSH START did not show"
  [ "$result" = 0 ] && break
  [ "$attempt" = 3 ] && fail "three games in a row were hit before the steering was seen"
done

quit_with_q
echo "after Escape and Q the program ends with: $exit_status"
[ "$exit_status" = 0 ] || fail "after Escape and Q the program ended with '$exit_status', not 0"

# --- Second run: SIGTERM during a game abandons it and ends the program.
start_program
await_title 'F1: keys$' "the second run's title screen"
xdotool key Return
await_title_without 'F1: keys' "a game started by Enter"
kill -TERM "$program_pid"
wait_for_exit 10
echo "after SIGTERM during a game the program ends with: $exit_status"
[ "$exit_status" = 0 ] || fail "after SIGTERM the program ended with '$exit_status', not 0"

echo "passed"
