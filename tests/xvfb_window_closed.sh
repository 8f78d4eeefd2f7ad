#!/usr/bin/env bash
# The real desktop program when its window is destroyed from outside
# (xdotool windowclose, as a misbehaving window manager or tool may do): the
# X server then refuses the program's next request on the window (BadWindow).
# On the title screen and in a game, several times over: each time the
# program must be gone within 5 s, with a status other than 0 and one line
# on stderr saying so; it must never be left running.
#
# Usage: xvfb_window_closed.sh PROGRAM [RUNS]
# Exit status: 0 passed, 1 failed (the reason on stderr), 77 tools missing.
set -uo pipefail

program=$1
runs=${2:-4}

# shellcheck source=tests/xvfb_support.sh
source "$(dirname "$0")/xvfb_support.sh" xdotool

# Nothing of a player's is read or kept.
export XDG_DATA_HOME=$work/data

# Whether the window's title becomes $1 within $2 seconds.
title_becomes() {
  for _ in $(seq $(($2 * 10))); do
    [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "$1" ] && return 0
    sleep 0.1
  done
  return 1
}

# One run: a new X server, the program on its title screen or in a game,
# then its window destroyed.
close_the_window() {
  local state=$1 run=$2 when="$1, run $2"
  start_xvfb 640x480
  start_as_a_user SDL_AUDIODRIVER=dummy >"$work/program.log" 2>"$work/program.err"
  find_window "$when"
  title_becomes 'lcdrive - F1: keys' 20 || fail "the title screen never came ($when)"
  if [ "$state" = "in a game" ]; then
    xdotool mousemove --window "$window" 10 10
    xdotool windowfocus --sync "$window"
    # A game has started once the title no longer names F1.
    local tries
    for tries in $(seq 20); do
      xdotool key Return
      title_becomes lcdrive 1 && break
    done
    [ "$tries" -lt 20 ] || fail "no game within 20 tries ($when)"
  fi
  xdotool windowclose "$window"
  wait_for_exit 5
  cat "$work/program.err" >>"$work/program.log"
  case $exit_status in
    0) fail "status 0 after the window was destroyed ($when)" ;;
    still*) fail "the program was $exit_status after the window was destroyed ($when)" ;;
  esac
  [ "$(grep -c 'the X server refused a request' "$work/program.err")" = 1 ] ||
    fail "not one line saying the X server refused a request ($when)"
  [ "$(wc -l <"$work/program.err")" = 1 ] || fail "more than that one line on stderr ($when)"
  { kill -KILL "$xvfb_pid" && wait "$xvfb_pid"; } 2>/dev/null
  xvfb_pid=
  echo "$when: ended with status $exit_status and: $(cat "$work/program.err")"
}

for run in $(seq "$runs"); do
  for state in "on the title screen" "in a game"; do
    close_the_window "$state" "$run"
  done
done
