#!/usr/bin/env bash
# The real desktop program in a real X window (Xvfb), twice over one data
# folder: the best score kept there shows in the window's title, M mutes
# (the title says so) and - turns the volume down, Q quits, and the next run
# starts muted at that volume, as its title shows.
#
# Usage: xvfb_kept.sh PROGRAM
# Exit status: 0 passed, 1 failed (the reason on stderr), 77 tools missing.
set -uo pipefail

program=$1

# shellcheck source=tests/xvfb_support.sh
source "$(dirname "$0")/xvfb_support.sh" xdotool

export XDG_DATA_HOME=$work/data
mkdir -p "$XDG_DATA_HOME/lcdrive"
printf 'lcdrive best score 1\n1230\n' >"$XDG_DATA_HOME/lcdrive/best-score"
start_xvfb 1280x1024

# One run: started as a user starts it, its title checked, M and the keys
# given pressed on the title screen, then Q.
run_once() {
  local title_at_start=$1 title_after=$2; shift 2
  start_as_a_user SDL_AUDIODRIVER=dummy >"$work/program.log" 2>&1
  find_window "a run"
  xdotool mousemove --window "$window" 10 10
  xdotool windowfocus --sync "$window"
  await_title "$title_at_start" "at the start"
  # X delivers the keys in order, and the program takes each as one press.
  xdotool key "$@"
  await_title "$title_after" "after $*"
  xdotool key q
  wait_for_exit 10
  [ "$exit_status" = 0 ] || fail "Q did not quit with status 0: $exit_status"
  [ ! -s "$work/program.log" ] || fail "the program said something"
}

# The first title screen also names F1, which shows the keys.
run_once '^lcdrive - best 01230 - F1: keys$' '^lcdrive - best 01230 - muted - F1: keys$' m minus
sound=$(cat "$XDG_DATA_HOME/lcdrive/sound")
[ "$sound" = $'lcdrive sound 1\nvolume 7\nmuted yes' ] || fail "the sound kept after the first run: $sound"

run_once '^lcdrive - best 01230 - muted - F1: keys$' '^lcdrive - best 01230 - F1: keys$' m
sound=$(cat "$XDG_DATA_HOME/lcdrive/sound")
[ "$sound" = $'lcdrive sound 1\nvolume 7\nmuted no' ] || fail "the sound kept after the second run: $sound"
[ "$(cat "$XDG_DATA_HOME/lcdrive/best-score")" = $'lcdrive best score 1\n1230' ] || fail "the best score changed"
echo "passed"
