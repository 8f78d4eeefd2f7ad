#!/usr/bin/env bash
# The real desktop program watching replays in a real X window (Xvfb): a
# short game kept in tests/replays plays to its end at the game's own pace
# and the program then ends by itself; a longer one pauses on P (the title
# says so) and ends on Escape. Nothing kept changes, and nothing is said.
#
# Usage: xvfb_replay.sh PROGRAM
# Exit status: 0 passed, 1 failed (the reason on stderr), 77 tools missing.
set -uo pipefail

real_program=$1
program=

# shellcheck source=tests/xvfb_support.sh
source "$(dirname "$0")/xvfb_support.sh" xdotool

# start_as_a_user starts $program alone: here it is a script that starts the
# real one watching the replay named in $work/replay.
program=$work/watch
printf '#!/bin/sh\nexec "%s" --replay "$(cat "%s/replay")"\n' "$real_program" "$work" >"$program"
chmod +x "$program"

export XDG_DATA_HOME=$work/data
mkdir -p "$XDG_DATA_HOME/lcdrive"
printf 'lcdrive best score 1\n1230\n' >"$XDG_DATA_HOME/lcdrive/best-score"
start_xvfb 1280x1024
replays=$source_dir/tests/replays

wait_for_title() {
  local title=
  for _ in $(seq 100); do
    title=$(xdotool getwindowname "$window" 2>/dev/null)
    grep -Eq "$1" <<<"$title" && return
    sleep 0.1
  done
  fail "$2: the window's title is '$title'"
}

# 140 ticks of 40 ms, then the program ends by itself.
echo "$replays/abandoned_with_escape.lcdreplay" >"$work/replay"
start_as_a_user SDL_AUDIODRIVER=dummy >"$work/program.log" 2>&1
find_window "watching the short game"
wait_for_exit 30
[ "$exit_status" = 0 ] || fail "the short game watched did not end the program with status 0: $exit_status"

# P pauses the watching, the same again resumes it, Escape ends it.
echo "$replays/crash_in_the_first_seconds.lcdreplay" >"$work/replay"
start_as_a_user SDL_AUDIODRIVER=dummy >>"$work/program.log" 2>&1
find_window "watching the longer game"
xdotool mousemove --window "$window" 10 10
xdotool windowfocus --sync "$window"
xdotool key p
wait_for_title '^lcdrive \(paused\)' "after P"
xdotool key p
wait_for_title '^lcdrive( - |$)' "after P again"
xdotool key Escape
wait_for_exit 10
[ "$exit_status" = 0 ] || fail "Escape did not end the watching with status 0: $exit_status"

[ ! -s "$work/program.log" ] || fail "the program said something"
[ "$(ls -A "$XDG_DATA_HOME/lcdrive")" = best-score ] || fail "watching kept something: $(ls -A "$XDG_DATA_HOME/lcdrive")"
[ "$(cat "$XDG_DATA_HOME/lcdrive/best-score")" = $'lcdrive best score 1\n1230' ] || fail "the best score changed"
echo "passed"
