#!/usr/bin/env bash
# The real desktop program's window on X screens of several sizes (Xvfb), as a
# user starts it: with a window manager (evilwm) the window takes the largest
# whole scale of the 320x240 screen that fits with its decorations, 2 on a
# 1366x768 screen and 3 on a 1920x1080 one, 2 where a panel leaves too little
# of a 1600x900 screen, and a scale the user set
# (SDL12COMPAT_WINDOW_SCALING) wins. Without a window manager, full screen
# cannot be granted: F11 leaves the window whole, its picture unchanged, and
# F11 again too, and the program says so once.
#
# Usage: xvfb_window_scale.sh PROGRAM
# Exit status: 0 passed, 1 failed (the reason on stderr), 77 tools missing.
set -uo pipefail

program=$1

# shellcheck source=tests/xvfb_support.sh
source "$(dirname "$0")/xvfb_support.sh" evilwm xdotool xwininfo xprop import convert compare

stop_everything() {
  local pid
  for pid in $program_pid $wm_pid $xvfb_pid; do
    { kill -KILL "$pid" && wait "$pid"; } 2>/dev/null
  done
  program_pid= wm_pid= xvfb_pid=
}

# window_size_on SCREEN WORK_AREA EXPECTED [NAME=VALUE...]: the window's size
# on an X screen of that size with a window manager, the program started with
# the settings given. WORK_AREA "WxH" is what panels leave of the screen, as
# a desktop's panel tells the window manager (_NET_WORKAREA); "-" for all.
window_size_on() {
  local screen=$1 work_area=$2 expected=$3 what="a $1 screen"
  shift 3
  start_xvfb "$screen"
  start_window_manager
  if [ "$work_area" != - ]; then
    xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA "0, 0, ${work_area/x/, }" ||
      fail "cannot set the work area"
    what="$what with $work_area usable"
  fi
  start_as_a_user SDL_AUDIODRIVER=dummy "$@" >"$work/program.log" 2>&1
  find_window "on $what"
  local size
  for _ in $(seq 50); do
    size=$(geometry)
    [ "$size" = "$expected" ] && break
    sleep 0.1
  done
  echo "on $what${1:+, with $*}: the window is $size"
  [ "$size" = "$expected" ] || fail "on $what${1:+, with $*} the window is $size, not $expected"
  stop_everything
}

window_size_on 1366x768 - 640x480
window_size_on 1920x1080 - 960x720
window_size_on 1600x900 1600x780 640x480
window_size_on 1920x1080 - 320x240 SDL12COMPAT_WINDOW_SCALING=1

# No window manager: nothing can grant full screen.
start_xvfb 1600x900
start_as_a_user SDL_AUDIODRIVER=dummy >"$work/program.log" 2>&1
find_window "without a window manager"
[ "$(geometry)" = 960x720 ] || fail "without a window manager the window is $(geometry), not 960x720"
key() {
  xdotool windowfocus --sync "$window" 2>/dev/null
  xdotool key --window "$window" "$1"
}
window_shot() {
  import -window "$window" "$1" || fail "import could not take a shot of the window"
}
await_title 'F1: keys$' "the title screen"
key Return
await_title_without 'F1: keys' "a game started by Enter"
key p
await_title '^lcdrive \(paused\)' "P pausing the game"
# The title says paused as the game pauses; the sign comes with the frame
# drawn after it, which a busy machine may show a little later.
read_the_road
# shellcheck disable=SC2086
await_picture window_shot "$work/paused.png" area_lit "$work/paused.png" $sign_area ||
  fail "the paused game shows no sign"
# F11 changes nothing that can be seen: M, which the window's title shows and
# which keeps the picture as it is, follows it, and once the title has
# changed, F11 has been handled.
for press in F11 "F11 again"; do
  key F11
  key m
  if [ "$press" = F11 ]; then await_title ' - muted' "M after $press"; else await_title_without ' - muted' "M after $press"; fi
  [ "$(geometry)" = 960x720 ] || fail "$press without a window manager: the window is $(geometry)"
  window_shot "$work/after.png"
  differing=$(pixels_differing "$work/paused.png" "$work/after.png")
  echo "$press without a window manager: the window is $(geometry), $differing pixels changed"
  [ "$differing" = 0 ] || fail "$press without a window manager: $differing pixels of the picture changed"
done
said=$(grep -c 'no window manager' "$work/program.log")
[ "$said" = 1 ] || fail "the program said $said times that full screen cannot be had, not once"
key Escape
quit_with_q
[ "$exit_status" = 0 ] || fail "after Escape and Q the program ended with '$exit_status', not 0"
echo "passed"
