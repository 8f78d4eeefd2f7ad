#!/usr/bin/env bash
# The real desktop program when its X display goes: in a game and in a paused
# game, the X server is killed, or the program's connection is killed from
# outside (xdotool windowkill, as xkill does). Each time the program must be
# gone within 2 s, with a status other than 0 and one line on stderr saying
# that the display was lost; it must never be left running.
#
# Usage: xvfb_display_lost.sh PROGRAM
# Exit status: 0 passed, 1 failed (the reason on stderr), 77 tools missing.
set -uo pipefail

program=$1

# shellcheck source=tests/xvfb_support.sh
source "$(dirname "$0")/xvfb_support.sh" xdotool

# Whether the window's title becomes $1 within $2 seconds.
title_becomes() {
  for _ in $(seq $(($2 * 10))); do
    [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "$1" ] && return 0
    sleep 0.1
  done
  return 1
}

# One run: a new X server, the program in a game (paused or not), then the
# display taken away in the way given.
lose_the_display() {
  local state=$1 how=$2 when="$1, $2"
  start_xvfb 640x480
  start_as_a_user SDL_AUDIODRIVER=dummy >"$work/program.log" 2>"$work/program.err"
  find_window "$when"
  xdotool mousemove --window "$window" 10 10
  xdotool windowfocus --sync "$window"
  # Enter, then P, until the window's title says a game is paused: only a
  # game pauses, and the splash and the title take no P.
  local tries
  for tries in $(seq 30); do
    xdotool key Return
    sleep 0.2
    xdotool key p
    title_becomes 'lcdrive (paused)' 1 && break
  done
  [ "$tries" -lt 30 ] || fail "no paused game within 30 tries ($when)"
  if [ "$state" = "in a game" ]; then
    xdotool key p
    title_becomes lcdrive 2 || fail "the game did not resume ($when)"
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
