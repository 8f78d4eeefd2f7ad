#!/usr/bin/env bash
# The real desktop program when its X display goes: in a game and in a paused
# game, the X server is killed, or the program's connection is killed from
# outside (xdotool windowkill, as xkill does). Each time the program must be
# gone within 2 s (longer under a sanitizer, by xvfb_support.sh's time
# scale), with a status other than 0 and one line on stderr saying that the
# display was lost; it must never be left running.
#
# Usage: xvfb_display_lost.sh PROGRAM
# Exit status: 0 passed, 1 failed (the reason on stderr), 77 tools missing.
set -uo pipefail

program=$1

# shellcheck source=tests/xvfb_support.sh
source "$(dirname "$0")/xvfb_support.sh" xdotool

# One run: a new X server, the program in a game (paused or not), then the
# display taken away in the way given.
lose_the_display() {
  local state=$1 how=$2 when="$1, $2"
  start_xvfb 640x480
  start_as_a_user SDL_AUDIODRIVER=dummy >"$work/program.log" 2>"$work/program.err"
  find_window "$when"
  xdotool mousemove --window "$window" 10 10
  xdotool windowfocus --sync "$window"
  # Enter on the title screen, then P once a game plays: only a game pauses.
  await_title 'F1: keys$' "the title screen ($when)"
  xdotool key Return
  await_title_without 'F1: keys' "a game started by Enter ($when)"
  xdotool key p
  await_title '^lcdrive \(paused\)$' "P pausing the game ($when)"
  if [ "$state" = "in a game" ]; then
    xdotool key p
    await_title '^lcdrive$' "P resuming the game ($when)"
  fi
  kill -0 "$program_pid" 2>/dev/null || fail "the program ended before the display went ($when)"
  case $how in
    "the X server ends") kill -KILL "$xvfb_pid"; wait "$xvfb_pid" 2>/dev/null; xvfb_pid= ;;
    "the client is killed") xdotool windowkill "$window" ;;
  esac
  wait_for_exit 2
  cat "$work/program.err" >>"$work/program.log"
  case $exit_status in
    0) fail "status 0 after the display went ($when)" ;;
    still*) fail "the program was $exit_status after the display went ($when)" ;;
  esac
  [ "$(grep -c 'the display was lost' "$work/program.err")" = 1 ] ||
    fail "not one line saying the display was lost ($when)"
  [ "$(wc -l <"$work/program.err")" = 1 ] || fail "more than that one line on stderr ($when)"
  if [ -n "$xvfb_pid" ]; then
    { kill -KILL "$xvfb_pid" && wait "$xvfb_pid"; } 2>/dev/null
    xvfb_pid=
  fi
  echo "$when: ended with status $exit_status and: $(cat "$work/program.err")"
}

for state in "in a game" paused; do
  for how in "the X server ends" "the client is killed"; do
    lose_the_display "$state" "$how"
  done
done
