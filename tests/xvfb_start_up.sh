#!/usr/bin/env bash
# The real program's start-up in a real X window (Xvfb), where the machine
# lacks something: no sound device, or a standard descriptor closed.
#   desktop: the window's icon is the menu entry's, data/icons/64x64/io.github.lcdrive.lcdrive.png, pixel
#     for pixel. With no sound device the splash and the title show and Q quits
#     with status 0, after one line on stderr saying that the game plays
#     without sound. With stdout or stderr closed (and no sound device) the
#     window shows and SIGTERM ends the program with status 0. On an X screen
#     of 8 bits a pixel it ends at once with status 1 and one ERROR: line
#     saying so in the program's words.
#   handheld: with no sound device and stdout or stderr closed, the program
#     hands back at once and, the launcher being missing, ends with status 0.
# Every wait has a deadline, so a program that hangs fails the test.
#
# Usage: xvfb_start_up.sh PROGRAM desktop|handheld
# Exit status: 0 passed, 1 failed (the reason on stderr), 77 tools missing.
set -uo pipefail

program=$1
platform=$2

# shellcheck source=tests/xvfb_support.sh
source "$(dirname "$0")/xvfb_support.sh" xdotool xwininfo xprop import convert compare

start_xvfb 1280x1024

# start_program REDIRECTION: the program in the background, on a machine
# without a sound device, with stdout and stderr in program.log but for the
# one descriptor REDIRECTION closes.
start_program() {
  : >"$work/program.log"
  case $1 in
    "") start_as_a_user SDL_AUDIODRIVER=nonexistent >"$work/program.log" 2>&1 ;;
    "stdout closed") start_as_a_user SDL_AUDIODRIVER=nonexistent 2>"$work/program.log" >&- ;;
    "stderr closed") start_as_a_user SDL_AUDIODRIVER=nonexistent >"$work/program.log" 2>&- ;;
  esac
}

# --- The handheld: the sound failure hands back at once, whichever
# descriptor is closed.
if [ "$platform" = handheld ]; then
  for closed in "stdout closed" "stderr closed"; do
    start_program "$closed"
    wait_for_exit 20
    echo "with no sound device and $closed the program ends with: $exit_status"
    [ "$exit_status" = 0 ] || fail "with $closed the program ended with '$exit_status', not 0"
  done
  echo "passed"
  exit 0
fi

# --- The desktop.
read_the_road

# The splash lights every segment, the car at all its places among them.
splash_shown() {
  local place
  for place in 1 2 3; do
    # shellcheck disable=SC2046
    area_lit "$1" $(car_area "$place") || return 1
  done
}

# A picture as the numbers of an X window's icon property, one a line: its
# width and height, then each pixel's 0xAARRGGBB.
icon_numbers() {
  convert "$1" -depth 8 -format '%w\n%h\n' info: &&
    convert "$1" -depth 8 rgb:- | od -An -v -tu1 |
    awk '{ for (i = 1; i <= NF; ++i) { value[n++] = $i; if (n == 3) { printf "%.0f\n", 4278190080 + value[0] * 65536 + value[1] * 256 + value[2]; n = 0 } } }'
}

start_program ""
find_window "no sound device"
xprop -id "$window" -notype 32c _NET_WM_ICON | sed 's/^_NET_WM_ICON = //' | tr ',' '\n' | tr -d ' ' >"$work/window-icon"
icon_numbers "$source_dir/data/icons/64x64/io.github.lcdrive.lcdrive.png" >"$work/menu-icon" || fail "cannot read data/icons/64x64/io.github.lcdrive.lcdrive.png"
cmp -s "$work/window-icon" "$work/menu-icon" ||
  fail "the window's icon is not data/icons/64x64/io.github.lcdrive.lcdrive.png: $(head -c 100 "$work/window-icon")"
echo "the window's icon is data/icons/64x64/io.github.lcdrive.lcdrive.png"
find_window_place

# The splash lasts two seconds from about when the window shows.
seen=
for _ in $(seq 10); do
  screenshot "$work/now.png"
  if splash_shown "$work/now.png"; then seen=yes; break; fi
  sleep 0.1
done
[ -n "$seen" ] || fail "with no sound device the window shows no splash"
echo "with no sound device the splash shows"
seen=
for _ in $(seq 60); do
  screenshot "$work/now.png"
  # shellcheck disable=SC2086
  if ! splash_shown "$work/now.png" && area_lit "$work/now.png" $banner_area; then seen=yes; break; fi
  sleep 0.1
done
[ -n "$seen" ] || fail "with no sound device the title's PUSH START never shows"
echo "with no sound device the title shows"

# Keys go to the window with the focus, and there is no window manager.
xdotool mousemove --window "$window" 10 10
xdotool windowfocus --sync "$window"
xdotool key q
wait_for_exit 10
echo "after Q the program ends with: $exit_status"
[ "$exit_status" = 0 ] || fail "after Q the program ended with '$exit_status', not 0"
said=$(grep -c '^lcdrive: no sound device (.\+); playing without sound$' "$work/program.log")
[ "$said" = 1 ] || fail "the program said $said times that it plays without sound, not once"
grep -q '^ERROR:' "$work/program.log" && fail "an ERROR: line, although the game played"

for closed in "stdout closed" "stderr closed"; do
  start_program "$closed"
  find_window "$closed"
  kill -TERM "$program_pid"
  wait_for_exit 10
  echo "with no sound device and $closed, after SIGTERM the program ends with: $exit_status"
  [ "$exit_status" = 0 ] || fail "with $closed, after SIGTERM the program ended with '$exit_status', not 0"
done

# 256 colours are too few for the 16-bit screen: said so, not in SDL's words.
{ kill -KILL "$xvfb_pid" && wait "$xvfb_pid"; } 2>/dev/null
start_xvfb 640x480 8
start_as_a_user SDL_AUDIODRIVER=dummy >"$work/program.log" 2>&1
wait_for_exit 20
echo "on an 8-bit X screen the program ends with: $exit_status, and: $(cat "$work/program.log")"
[ "$exit_status" = 1 ] || fail "on an 8-bit X screen the program ended with '$exit_status', not 1"
[ "$(cat "$work/program.log")" = "ERROR: Could not initialize game window: the X display DISPLAY=$DISPLAY has 8 bits a \
pixel (256 colours); the game needs at least 15" ] || fail "not the one line naming the 8-bit display"

echo "passed"
