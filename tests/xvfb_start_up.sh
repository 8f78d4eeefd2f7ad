#!/usr/bin/env bash
# The real program's start-up in a real X window (Xvfb), where the machine
# lacks something: no sound device, or a standard descriptor closed.
#   desktop: the window's icon is the menu entry's, data/lcdrive.png, pixel
#     for pixel. With no sound device the splash and the title show and Q quits
#     with status 0, after one line on stderr saying that the game plays
#     without sound. With stdout or stderr closed (and no sound device) the
#     window shows and SIGTERM ends the program with status 0.
#   handheld: with no sound device and stdout or stderr closed, the program
#     hands back at once and, the launcher being missing, ends with status 0.
# Every wait has a deadline, so a program that hangs fails the test.
#
# Usage: xvfb_start_up.sh PROGRAM desktop|handheld
# Exit status: 0 passed, 1 failed (the reason on stderr), 77 tools missing.
set -uo pipefail

program=$1
platform=$2

for tool in Xvfb xdotool xprop import convert compare; do
  if ! command -v "$tool" >/dev/null; then
    echo "needs $tool (scripts/setup installs it)"
    exit 77
  fi
done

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
  [ -s "$work/program.log" ] && sed 's/^/  program: /' "$work/program.log" >&2
  exit 1
}

# Xvfb picks a free display itself and writes its number to descriptor 3.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(cat "$work/display")"

# As a user starts it, on a machine without a sound device: the real video
# driver, none of sdl12-compat's settings. In a sanitizer build, as in
# xvfb_window.sh: fast unwinding, and no leak report for the X libraries.
sanitizer_settings="${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=1:detect_leaks=0"
# start_program REDIRECTION: the program in the background, with stdout and
# stderr in program.log but for the one descriptor REDIRECTION closes.
start_program() {
  : >"$work/program.log"
  case $1 in
    "") run_program >"$work/program.log" 2>&1 & ;;
    "stdout closed") run_program 2>"$work/program.log" >&- & ;;
    "stderr closed") run_program >"$work/program.log" 2>&- & ;;
  esac
  program_pid=$!
}
run_program() {
  exec env -u SDL_VIDEODRIVER -u SDL12COMPAT_WINDOW_SCALING -u SDL12COMPAT_SCALE_METHOD \
    -u SDL12COMPAT_USE_GAME_CONTROLLERS SDL_AUDIODRIVER=nonexistent ASAN_OPTIONS="$sanitizer_settings" \
    "$program"
}

window=
wait_for_window() {
  window=$(timeout 20 xdotool search --sync --onlyvisible --name '^lcdrive$' | head -n 1)
  [ -n "$window" ] || fail "no window named lcdrive within 20 s ($1)"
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
# Where things are on the 320x240 screen (src/display/layout.cpp), drawn 3
# times larger in the window: the player's car at lane places 1 to 3, 50x30 at
# x = 3 + 66 * place, y = 208; the PUSH START banner, 128x16 at 96, 25.
scale=3
car_area() { echo "50 30 $((3 + 66 * $1)) 208"; }
banner_area="128 16 96 25"
convert "$source_dir/assets/images/road_background.xpm" -scale "$((scale * 100))%" "$work/road.png" ||
  fail "cannot read the road picture"

window_x=0
window_y=0
screenshot() {
  import -window root "$work/root.png" || fail "import could not take a screenshot"
  convert "$work/root.png" -crop "$((320 * scale))x$((240 * scale))+${window_x}+${window_y}" +repage "$1"
}

# Whether something is lit in the area "w h x y" (screen pixels) of a shot:
# more than a tenth of its pixels are not the bare road.
area_lit() {
  local shot=$1 width=$2 height=$3 x=$4 y=$5
  local geometry="$((width * scale))x$((height * scale))+$((x * scale))+$((y * scale))"
  local differing
  differing=$(convert "$work/road.png" "$shot" -crop "$geometry" +repage miff:- |
    compare -fuzz 8% -metric AE - null: 2>&1)
  [ "${differing%%.*}" -gt $((width * height * scale * scale / 10)) ]
}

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
wait_for_window "no sound device"
xprop -id "$window" -notype 32c _NET_WM_ICON | sed 's/^_NET_WM_ICON = //' | tr ',' '\n' | tr -d ' ' >"$work/window-icon"
icon_numbers "$source_dir/data/lcdrive.png" >"$work/menu-icon" || fail "cannot read data/lcdrive.png"
cmp -s "$work/window-icon" "$work/menu-icon" ||
  fail "the window's icon is not data/lcdrive.png: $(head -c 100 "$work/window-icon")"
echo "the window's icon is data/lcdrive.png"
geometry=$(xwininfo -id "$window")
window_x=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$geometry")
window_y=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$geometry")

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
  wait_for_window "$closed"
  kill -TERM "$program_pid"
  wait_for_exit 10
  echo "with no sound device and $closed, after SIGTERM the program ends with: $exit_status"
  [ "$exit_status" = 0 ] || fail "with $closed, after SIGTERM the program ended with '$exit_status', not 0"
done

echo "passed"
