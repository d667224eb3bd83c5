#!/usr/bin/env bash
# Frames of the real program in its window under Xvfb, counted by its frame trace: a
# key that changes nothing on the page presents no frame, and a level step presents
# exactly one, the finished page (the same as the headless runner's after the same
# keys), with no half-drawn frame before it.
#   bash tests/window_frames_test.sh TINTARIUM_BIN SCRIPT_BIN BUILD_DIR
set -euo pipefail
tintarium_bin=$1
script_bin=$2

source "$(dirname "$0")/lib/window_session.sh" "$tintarium_bin"

mkdir -p "$work/headless"
printf '{DOWN}S{UP}{SNAP stepped}' >"$work/stepped.keys"
"$script_bin" --out "$work/headless" "$work/stepped.keys" >"$work/script.log" 2>&1 || fail "tintarium-script failed"

export TINTARIUM_TRACE_FRAMES=1
start_program_in "$work/app" "$work/run.log"
frames() { grep -c '^frame ' "$work/run.log" || true; }
# Sends a key and gives the program time to draw and present whatever it changes.
press() {
  xdotool key "$1"
  sleep 1
}

sleep 3.5  # the title fades in
xdotool windowfocus --sync "$window"
press Down
press s  # the editor, red selected
sleep 1

for key in Escape F12 Home Left; do
  before=$(frames)
  press "$key"
  shown=$(( $(frames) - before ))
  [ "$shown" = 0 ] || fail "$key changes nothing on the page but presented $shown frames"
done

before=$(frames)
press Up
shown=$(( $(frames) - before ))
[ "$shown" = 1 ] || fail "a level step presented $shown frames, not one"
window_matches "$work/headless/stepped.png" ||
  fail "the level step's frame is not the finished page ($(cat "$work/compare.log"))"

echo "window frames test passed"
