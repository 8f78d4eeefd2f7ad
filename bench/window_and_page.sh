#!/usr/bin/env bash
# The whole-window and page figures, each beside floor programs of the same
# window (or canvas), sound device and tick: bench/floor_window.cpp and
# bench/page/floor.html, each in two kinds. The every-tick floor presents
# every tick with its sound held still, as the game once did. The fair floor
# does what a careful simple program must: it replays a recording of the real
# program playing (bench/played_program.cpp, through the program's own loops,
# headless, before the rounds), presenting on the ticks where the program
# handed a frame over and running its sound device where the program's ran;
# the page's floor opens its sound as the page does, resumed by the same key,
# and asks for the gamepad as the page does. The kinds are run in turn, round
# after round (at least three), and the median of each is printed with its
# ratios to both floors and the range of those ratios over the rounds.
#
# Usage: bench/window_and_page.sh BENCH_BUILD [PAGE_DIR [BEFORE_PAGE_DIR]]
#   BENCH_BUILD      a desktop build with lcdrive, lcdrive_played and
#                    lcdrive_floor_window (scripts/bench makes it)
#   PAGE_DIR         the built page; without it, or without Chromium, the
#                    page's figures are left out
#   BEFORE_PAGE_DIR  the page as it was before, for the first frame's ratio
#   LCDRIVE_BENCH_SECONDS (default 6), LCDRIVE_BENCH_ROUNDS (default 3)
#   LCDRIVE_BENCH_RECORD_SECONDS  game time of the recording (default 30)
# Benchmarks only: nothing here passes or fails on a figure.
set -euo pipefail
build=$1
page_dir=${2:-}
before_dir=${3:-}
seconds=${LCDRIVE_BENCH_SECONDS:-6}
rounds=${LCDRIVE_BENCH_ROUNDS:-3}
((rounds >= 3)) || rounds=3
source_dir=$(cd "$(dirname "$0")/.." && pwd)
clock_ticks=$(getconf CLK_TCK)

work=$(mktemp -d)
xvfb_pid=
program_pid=
cleanup() {
  # A killed process waited for ends with 137; the script keeps its own status.
  for pid in $program_pid $xvfb_pid; do kill -KILL "$pid" 2>/dev/null && { wait "$pid" 2>/dev/null || true; }; done
  rm -rf "$work"
}
trap cleanup EXIT

# The recording the fair floors replay: the title for 60 ticks (9 s), then
# games for the given game time, played headless in real time.
recording="$work/recording"
record_seconds=${LCDRIVE_BENCH_RECORD_SECONDS:-30}
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$work" \
  "$build/bench/lcdrive_played" "$record_seconds" "$recording" 60 >"$work/recording.log" 2>&1 ||
  { echo "the recording could not be made:"; cat "$work/recording.log"; exit 1; }
awk '/-frames/ { n = length($2); shown = gsub(/1/, "", $2); kind = $1; sub(/-frames/, "", kind)
                 printf "recorded %s: %d of %d ticks handed a frame over (%.0f %%)", kind, shown, n, 100 * shown / n }
     /-clips/ { printf ", %d clips\n", NF - 1 }' "$recording"

# CPU clock ticks (user and system, all threads) of a process so far.
cpu_ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"; }

# One X screen for every window, as large as the desktop's usual.
Xvfb -noreset -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start: $(cat "$work/xvfb.log")"; exit 1; }
DISPLAY=":$(cat "$work/display")"
export DISPLAY

# measure NAME SETTLE_SECONDS PROGRAM ARGUMENTS...: starts the program in a
# real window (the sound on the dummy driver, as for every kind), lets it
# settle, then adds its CPU share of one core, and the X server's, to NAME's.
measure() {
  local name=$1 settle=$2; shift 2
  env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy "$@" >"$work/program.log" 2>&1 &
  program_pid=$!
  sleep "$settle"
  kill -0 "$program_pid" 2>/dev/null || { echo "$name ended early:"; cat "$work/program.log"; exit 1; }
  local from_program from_x from_ms to_ms
  from_program=$(cpu_ticks "$program_pid"); from_x=$(cpu_ticks "$xvfb_pid"); from_ms=$(date +%s%3N)
  sleep "$seconds"
  to_ms=$(date +%s%3N)
  echo "$name $(( $(cpu_ticks "$program_pid") - from_program )) $(( $(cpu_ticks "$xvfb_pid") - from_x ))" \
    "$((to_ms - from_ms))" >>"$work/figures"
  kill -TERM "$program_pid"; wait "$program_pid" 2>/dev/null || true
  program_pid=
}

floor="$build/bench/lcdrive_floor_window"
for _ in $(seq "$rounds"); do
  measure "floor-40-every" 1 "$floor" 40 every
  measure "floor-40-fair" 1 "$floor" 40 "$recording" game
  # The played program: the splash, three title frames, then games played
  # by a careful player in real time, one after the other.
  measure "desktop-game" 4 "$build/bench/lcdrive_played" 100000
  measure "floor-150-every" 1 "$floor" 150 every
  measure "floor-150-fair" 1 "$floor" 150 "$recording" title
  measure "desktop-title" 3 "$build/lcdrive"
done

echo "desktop window under Xvfb (960x720, sdl12-compat): median of $rounds alternated runs of $seconds s," \
  "% of one core; each ratio the ratio of the medians, (the lowest and highest of the rounds' own)"
awk -v ticks="$clock_ticks" -v rounds="$rounds" '
  { n = ++count[$1]; program[$1, n] = 100 * $2 / ticks / ($4 / 1000); x[$1, n] = 100 * $3 / ticks / ($4 / 1000) }
  function median(table, name,   i, j, t, v, n) {
    n = count[name]
    for (i = 1; i <= n; ++i) v[i] = table[name, i]
    for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
    return v[int((n + 1) / 2)]
  }
  # The ratio of the medians and the range of the rounds own ratios.
  function ratio(name, floor,   i, r, low, high) {
    for (i = 1; i <= rounds; ++i) {
      r = program[floor, i] > 0 ? program[name, i] / program[floor, i] : 0
      if (i == 1 || r < low) low = r
      if (i == 1 || r > high) high = r
    }
    last_ratio = median(program, floor) > 0 ? median(program, name) / median(program, floor) : 0
    return sprintf("%5.2fx (%.2f-%.2f)", last_ratio, low, high)
  }
  function row(name, label, every, fair, target,   text, verdict) {
    text = ratio(name, every)
    if (fair != "") {
      text = text "  " ratio(name, fair)
      verdict = target == "" ? "" : sprintf("   target <= %s of the fair floor: %s", target, last_ratio <= target + 0 ? "met" : "MISSED")
    }
    printf "  %-26s %6.2f %%  (X server %5.2f %%)  %s%s\n", label, median(program, name), median(x, name), text, verdict
  }
  END {
    printf "  %-26s %8s  %18s  %-20s  %s\n", "", "program", "", "to every-tick floor", "to fair floor"
    row("floor-40-every", "floor 40 ms, every tick", "floor-40-every", "")
    row("floor-40-fair", "floor 40 ms, fair", "floor-40-every", "")
    row("desktop-game", "desktop game", "floor-40-every", "floor-40-fair", "0.7")
    row("floor-150-every", "floor 150 ms, every tick", "floor-150-every", "")
    row("floor-150-fair", "floor 150 ms, fair", "floor-150-every", "")
    row("desktop-title", "desktop title", "floor-150-every", "floor-150-fair", "0.8")
  }' "$work/figures"

if [ -z "$page_dir" ]; then exit 0; fi
chromium=$(command -v chromium || command -v chromium-browser || true)
if [ -z "$chromium" ] || ! command -v node >/dev/null || [ ! -d "$source_dir/tests/web/node_modules" ]; then
  echo "page figures skipped: Chromium, node or tests/web's packages missing (scripts/web-test installs them)"
  exit 0
fi
LCDRIVE_CHROMIUM="$chromium" LCDRIVE_BENCH_SECONDS="$seconds" LCDRIVE_BENCH_ROUNDS="$rounds" \
  LCDRIVE_BENCH_RECORDING="$recording" node "$source_dir/bench/page_bench.mjs" "$page_dir" ${before_dir:+"$before_dir"}
