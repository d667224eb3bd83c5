#!/usr/bin/env bash
# The editor in the real window under Xvfb: after the title, the down arrow, S and the
# up arrow, the window shows the same page as the headless runner after the same keys
# (pixel for pixel at the window's scale): the editor with its background stepped up.
# Its frames, counted by the frame trace: keys that change nothing on the page present
# none, and the level step presents exactly one, the finished page, with no half-drawn
# frame before it.
#   bash tests/editor_window_test.sh TINTARIUM_BIN SCRIPT_BIN BUILD_DIR
set -euo pipefail
tintarium_bin=$1
script_bin=$2

source "$(dirname "$0")/lib/window_session.sh" "$tintarium_bin"

make_headless_pages "$script_bin" '{DOWN}S{UP}{SNAP editor}'
[ -f "$work/headless/editor.png" ] || fail "no headless snapshot"

export TINTARIUM_TRACE_FRAMES=1
start_program_in "$work/app" "$work/run.log"
frames() { grep -c '^frame ' "$work/run.log" || true; }

sleep 3.5  # the title fades in
xdotool windowfocus --sync "$window"
# Each key waits for the screen it is meant for: help page 1, then the editor.
xdotool key Down
sleep 1
xdotool key s
sleep 1
for key in Escape F12 Home Left; do  # Left with red selected
  before=$(frames)
  xdotool key "$key"
  sleep 1
  shown=$(( $(frames) - before ))
  [ "$shown" = 0 ] || fail "$key changes nothing on the page but presented $shown frames"
done
before=$(frames)
xdotool key Up
sleep 1
shown=$(( $(frames) - before ))
[ "$shown" = 1 ] || fail "a level step presented $shown frames, not one"
expect_window_shows "$work/headless/editor.png" "the stepped editor"

xdotool key F1
sleep 1
xdotool key space
wait_for_exit "after F1 and a key"
[ "$exit_status" = 0 ] || fail "exit status $exit_status after the end prompt"

echo "editor window test passed"
