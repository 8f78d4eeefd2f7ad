#!/usr/bin/env bash
# The real desktop program's full screen, on a 1600x900 X screen (Xvfb) with a
# small window manager that grants full-screen requests (evilwm): a game is
# started and paused, so that its frame stands still; F11 makes the window
# fill the screen with the 320x240 screen scaled by 3, the largest whole
# number that fits (a fitted 3.75 would be blurred), centred on black, pixel
# for pixel the frame of the 960x720 window; F11 again gives the window back,
# and Alt+Enter does the same both ways. Before that, the window is hidden and
# shown again, as when it is minimised and restored: the paused game presents
# no frame, yet its window shows the frame again; F1 shows the keys card over
# it, and the next key gives that picture back exactly. The paused game's PAUSED
# sign stands in the sky, in the window and in full screen alike, and goes
# when the game resumes. Screenshots go into the output directory.
#
# Usage: xvfb_full_screen.sh PROGRAM OUTPUT_DIRECTORY
# Exit status: 0 passed, 1 failed (the reason on stderr), 77 tools missing.
set -uo pipefail

program=$1
out_dir=$2

# shellcheck source=tests/xvfb_support.sh
source "$(dirname "$0")/xvfb_support.sh" evilwm xdotool xwininfo xprop import convert compare

mkdir -p "$out_dir"
before_failing() {
  [ -f "$work/root.png" ] && cp "$work/root.png" "$out_dir/failed-full-screen-shot.png" &&
    echo "  the last screenshot: $out_dir/failed-full-screen-shot.png" >&2
}

read_the_road

screen_width=1600
screen_height=900
# The 320x240 screen is 3 times larger in the window, and in full screen too:
# 4 would need 960 lines, and 900/240 = 3.75 is no whole number.
centred_at="+$(((screen_width - window_width) / 2))+$(((screen_height - window_height) / 2))"

start_xvfb "${screen_width}x${screen_height}"

start_window_manager

start_as_a_user SDL_AUDIODRIVER=dummy >"$work/program.log" 2>&1
find_window "at start"

# Keys go to the window with the focus, which follows the pointer here.
# Each step then waits for what the key shows.
key() {
  xdotool mousemove --window "$window" 10 10
  xdotool windowfocus --sync "$window" 2>/dev/null
  xdotool key "$1"
}

full_screen_state() { xprop -id "$window" _NET_WM_STATE | grep -c _NET_WM_STATE_FULLSCREEN; }
# Waits up to 5 s for the window to take the size "WxH"; the tests after it
# say what it is.
await_geometry() {
  for _ in $(seq 50); do
    [ "$(geometry)" = "$1" ] && break
    sleep 0.1
  done
}

# The window's own pixels: where it stands on the screen, its size.
window_shot() {
  local x y
  x=$(xwininfo -id "$window" | awk '/Absolute upper-left X:/ {print $4}')
  y=$(xwininfo -id "$window" | awk '/Absolute upper-left Y:/ {print $4}')
  import -window root "$work/root.png" || fail "import could not take a screenshot"
  convert "$work/root.png" -crop "${window_width}x${window_height}+${x}+${y}" +repage "$1"
}

# A shot of the whole screen, in root.png, and the part where the window's
# picture stands centred in full screen in $1.
full_screen_shot() {
  import -window root "$work/root.png" || fail "import could not take a screenshot"
  convert "$work/root.png" -crop "${window_width}x${window_height}${centred_at}" +repage "$1"
}

# The splash, the title, then a game, paused: its frame now stands still.
await_title 'F1: keys$' "the title screen"
key Return
await_title_without 'F1: keys' "a game started by Enter"
key p
await_title '^lcdrive \(paused\)( |$)' "P pausing the game"
[ "$(geometry)" = "${window_width}x${window_height}" ] || fail "the window is $(geometry) before full screen"
# The title says paused as the game pauses; the sign comes with the frame
# drawn after it, which a busy machine may show a little later.
# shellcheck disable=SC2086
await_picture window_shot "$work/window.png" area_lit "$work/window.png" $sign_area ||
  fail "the paused game shows no sign in the window"
cp "$work/window.png" "$out_dir/paused-window.png"

# Shown again, the window has lost its picture; the program draws it again.
xdotool windowunmap --sync "$window"
xdotool windowmap --sync "$window"
await_picture window_shot "$work/shown-again.png" pictures_alike "$work/window.png" "$work/shown-again.png"
differing=$(pixels_differing "$work/window.png" "$work/shown-again.png")
[ "$differing" = 0 ] || fail "hidden and shown again: $differing pixels differ from the window's picture before"

# F1: the keys card over the paused game; the next key takes it away, and the
# window shows the paused picture again, pixel for pixel, still paused.
card_shown() { [ "$(pixels_differing "$work/window.png" "$work/card.png")" -gt 50000 ]; }
key F1
await_picture window_shot "$work/card.png" card_shown
cp "$work/card.png" "$out_dir/keys-card.png"
differing=$(pixels_differing "$work/window.png" "$work/card.png")
[ "$differing" -gt 50000 ] || fail "F1 showed no keys card: $differing pixels changed"
key x
await_picture window_shot "$work/card-gone.png" pictures_alike "$work/window.png" "$work/card-gone.png"
differing=$(pixels_differing "$work/window.png" "$work/card-gone.png")
[ "$differing" = 0 ] || fail "the keys card gone: $differing pixels differ from the paused picture"

for toggle in F11 alt+Return; do
  key "$toggle"
  await_geometry "${screen_width}x${screen_height}"
  await_picture full_screen_shot "$work/full.png" pictures_alike "$work/window.png" "$work/full.png"
  echo "after $toggle: the window is $(geometry), full-screen state $(full_screen_state)"
  [ "$(geometry)" = "${screen_width}x${screen_height}" ] || fail "$toggle: the window is $(geometry), not the screen"
  [ "$(full_screen_state)" = 1 ] || fail "$toggle: the window is not marked full screen"
  import -window root "$work/root.png" || fail "import could not take a screenshot"
  [ "$toggle" = F11 ] && cp "$work/root.png" "$out_dir/full-screen.png"
  # Black all around the picture, which is the window's picture, centred.
  content=$(convert "$work/root.png" -trim -format '%wx%h%X%Y' info:)
  echo "the picture is $content on the ${screen_width}x${screen_height} screen"
  [ "$content" = "${window_width}x${window_height}${centred_at}" ] ||
    fail "$toggle: the picture is $content, not ${window_width}x${window_height}${centred_at}"
  convert "$work/root.png" -crop "${window_width}x${window_height}${centred_at}" +repage "$work/full.png"
  differing=$(pixels_differing "$work/window.png" "$work/full.png")
  [ "$differing" = 0 ] || fail "$toggle: $differing pixels differ from the window's picture"
  # shellcheck disable=SC2086
  area_lit "$work/full.png" $sign_area || fail "$toggle: the paused game shows no sign in full screen"

  key "$toggle"
  await_geometry "${window_width}x${window_height}"
  await_picture window_shot "$work/back.png" pictures_alike "$work/window.png" "$work/back.png"
  echo "after $toggle again: the window is $(geometry), full-screen state $(full_screen_state)"
  [ "$(geometry)" = "${window_width}x${window_height}" ] || fail "$toggle again: the window is $(geometry)"
  [ "$(full_screen_state)" = 0 ] || fail "$toggle again: the window is still marked full screen"
  window_shot "$work/back.png"
  differing=$(pixels_differing "$work/window.png" "$work/back.png")
  [ "$differing" = 0 ] || fail "$toggle again: $differing pixels differ from the window's picture before"
done

xdotool search --name '^lcdrive \(paused\)( |$)' >/dev/null || fail "the game did not stay paused"
# Resumed, the game draws its own frames again: the sky where the sign stood
# is bare.
sign_gone() {
  # shellcheck disable=SC2086
  ! area_lit "$work/resumed.png" $sign_area
}
key p
await_title_without '\(paused\)' "P resuming the game"
await_picture window_shot "$work/resumed.png" sign_gone
# shellcheck disable=SC2086
! area_lit "$work/resumed.png" $sign_area || fail "the paused sign stayed after the game resumed"
key Escape
quit_with_q
[ "$exit_status" = 0 ] || fail "after Escape and Q the program ended with '$exit_status', not 0"
echo "passed"
