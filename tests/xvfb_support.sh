# What the tests in a real X window (tests/xvfb_*.sh) share: a work folder
# removed at exit together with every process started here, Xvfb on a display
# of its own, the program started as a user starts it, and reading the game's
# screen off a screenshot. Sourced by each test after it has set `program`:
#   source "$(dirname "$0")/xvfb_support.sh" TOOL...
# with the tools it needs besides Xvfb; when one is missing the test ends
# with status 77 (skipped).
# shellcheck shell=bash

for tool in Xvfb "$@"; do
  if ! command -v "$tool" >/dev/null; then
    echo "needs $tool (scripts/setup test installs it)"
    exit 77
  fi
done

# The waits below are sized for a plain build. Under a sanitizer the program
# runs slower, under ThreadSanitizer most of all, and the test programs say
# how much slower (tests/test_support.cpp): each wait on the program is that
# many times as long.
time_scale=${LCDRIVE_TEST_TIME_SCALE:-1}

source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
work=$(mktemp -d)
xvfb_pid=
wm_pid=
program_pid=
cleanup() {
  local pid
  for pid in $program_pid $wm_pid $xvfb_pid; do
    { kill -KILL "$pid" && wait "$pid"; } 2>/dev/null
  done
  rm -rf "$work"
}
trap cleanup EXIT

# Ends the test as failed, with the reason and what the program (and the
# window manager, if any) wrote. A test that keeps more for the reader, such
# as the last screenshot, defines before_failing.
fail() {
  echo "FAILED: $*" >&2
  if declare -F before_failing >/dev/null; then before_failing; fi
  [ -s "$work/program.log" ] && sed 's/^/  program: /' "$work/program.log" >&2
  [ -s "$work/wm.log" ] && sed 's/^/  window manager: /' "$work/wm.log" >&2
  exit 1
}

# start_xvfb WIDTHxHEIGHT [DEPTH]: an X screen of that size (and DEPTH bits a
# pixel, by default 24) on a free display, which Xvfb picks itself and writes
# to descriptor 3; DISPLAY names it.
start_xvfb() {
  # A test may start one X server after another: the last one's number must
  # not be taken for the new one's.
  rm -f "$work/display"
  # -noreset: a bare Xvfb resets when its last client leaves, and classic SDL
  # closes its first connection just before opening the second.
  Xvfb -noreset -displayfd 3 -screen 0 "$1x${2:-24}" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  export DISPLAY=":$(cat "$work/display")"
}

# start_window_manager: evilwm on the X screen, in wm_pid, waiting at most 5 s
# until it says it manages the screen (needs evilwm and xprop).
# evilwm names no font of its own that Xvfb surely has; "fixed" is always there.
start_window_manager() {
  evilwm -fn fixed >"$work/wm.log" 2>&1 &
  wm_pid=$!
  for _ in $(seq 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return
    sleep 0.1
  done
  fail "evilwm did not start"
}

# start_as_a_user NAME=VALUE...: the program in the background, in
# program_pid, as a user starts it: the real video driver and none of
# sdl12-compat's settings, with the settings given (the sound driver). Its
# output goes where the call's own is redirected.
# In a sanitizer build: AddressSanitizer's slow unwinding at every malloc
# deadlocks in the X libraries' unwind tables, and those libraries (D-Bus,
# the input method) keep memory to the end that LeakSanitizer reports. The
# headless runs check the program's own leaks; here it is the exit status.
# Under ThreadSanitizer: SDL 2's X11 video start-up takes two locks of its
# own in both orders on the main thread, which the lock-order check reports;
# the headless runs check the order of the locks the program takes.
start_as_a_user() {
  env -u SDL_VIDEODRIVER -u SDL12COMPAT_WINDOW_SCALING -u SDL12COMPAT_SCALE_METHOD \
    -u SDL12COMPAT_USE_GAME_CONTROLLERS -u LP_NUM_THREADS \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=1:detect_leaks=0" \
    TSAN_OPTIONS="${TSAN_OPTIONS:+$TSAN_OPTIONS:}detect_deadlocks=0" "$@" "$program" &
  program_pid=$!
}

# find_window WHEN: the program's window, in window, waiting at most 20 s;
# WHEN says in the failure which run it was.
window=
find_window() {
  local limit=$((20 * time_scale))
  window=$(timeout "$limit" xdotool search --sync --onlyvisible --name '^lcdrive( |$)' | head -n 1)
  [ -n "$window" ] || fail "no window named lcdrive within $limit s${1:+ ($1)}"
}

# The tests wait on what the program shows, never for a fixed time:

# await_title PATTERN WHAT: the window's title matches PATTERN (grep -E)
# within 10 s (each wait here times time_scale); else the test fails, naming WHAT and the title there was.
# await_title_without PATTERN WHAT: the title no longer matches PATTERN.
title=
title_matches() {
  title=$(xdotool getwindowname "$window" 2>/dev/null)
  grep -Eq -- "$1" <<<"$title"
}
await_title() {
  for _ in $(seq $((100 * time_scale))); do
    title_matches "$1" && return
    sleep 0.1
  done
  fail "$2: no window title matching '$1' within $((10 * time_scale)) s; the title is '$title'"
}
await_title_without() {
  for _ in $(seq $((100 * time_scale))); do
    title_matches "$1" || return
    sleep 0.1
  done
  fail "$2: the window's title still matches '$1' after $((10 * time_scale)) s: '$title'"
}

# await_picture SHOOT FILE CHECK...: SHOOT FILE (takes a screenshot into it)
# and CHECK... again until CHECK succeeds, for at most 5 s. It returns 1 when
# CHECK never did, and the caller's own test of FILE then fails with a line
# saying what the picture lacks.
now_ms() { echo $(($(date +%s%N) / 1000000)); }
await_picture() {
  local shoot=$1 file=$2 deadline=$(($(now_ms) + 5000 * time_scale))
  shift 2
  while :; do
    "$shoot" "$file" && "$@" && return 0
    [ "$(now_ms)" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}

# pictures_alike FIRST SECOND: not one pixel differs.
pictures_alike() { [ "$(pixels_differing "$1" "$2")" = 0 ]; }

# Waits for the program to end, at most $1 seconds, and sets exit_status
# (here, not in a subshell: only this shell can wait for its child).
exit_status=
wait_for_exit() {
  local limit=$(($1 * time_scale))
  exit_status="still running after $limit s"
  for _ in $(seq $((limit * 10))); do
    if ! kill -0 "$program_pid" 2>/dev/null; then
      wait "$program_pid"
      exit_status=$?
      program_pid=
      return
    fi
    sleep 0.1
  done
}

# quit_with_q: Q, which quits from the title screen, sent until the program
# ends, at most for 10 s; sets exit_status. A Q that comes while an abandoned
# game is still giving way to the title does nothing, so it is sent again.
# With the caller's key function where it has one (to give the window the
# focus first).
quit_with_q() {
  local deadline=$(($(now_ms) + 10000 * time_scale))
  while kill -0 "$program_pid" 2>/dev/null && [ "$(now_ms)" -lt "$deadline" ]; do
    if declare -F key >/dev/null; then key q; else xdotool key q; fi
    sleep 0.2
  done
  wait_for_exit 1
}

# The 320x240 screen is drawn 3 times larger in the window.
scale=3
window_width=$((320 * scale))
window_height=$((240 * scale))

# Where things are on the 320x240 screen (src/display/layout.cpp): the car's
# lane places 1 to 3, 50x30 pictures at x = 3 + 66 * place, y = 208, where
# nothing else is ever drawn; the PUSH START banner, 128x16 at 96, 25; the
# paused sign, 62x19 at 18, 60 (src/shell/screen_overlays.cpp).
car_area() { echo "50 30 $((3 + 66 * $1)) 208"; }
banner_area="128 16 96 25"
sign_area="62 19 18 60"

# The bare road as large as in the window, in road.png, to tell what is lit.
read_the_road() {
  convert "$source_dir/assets/images/road_background.xpm" -scale "$((scale * 100))%" "$work/road.png" ||
    fail "cannot read the road picture"
}

# Where the window stands on the X screen, in window_x and window_y.
window_x=0
window_y=0
find_window_place() {
  local geometry
  geometry=$(xwininfo -id "$window")
  window_x=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$geometry")
  window_y=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$geometry")
}

# The window's size, "WxH".
geometry() { xwininfo -id "$window" | awk '/^ *Width:/ {w = $2} /^ *Height:/ {h = $2} END {print w "x" h}'; }

# How many pixels of two pictures differ at all.
pixels_differing() {
  local differing
  differing=$(compare -metric AE "$1" "$2" null: 2>&1)
  echo "${differing%%.*}"
}

# A screenshot of the whole X screen, cut down to the window, into $1.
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
