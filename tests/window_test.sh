#!/usr/bin/env bash
# The real program in its window under Xvfb: the window appears under its title, a key
# sent to it reaches the planner, the window shows the page exactly as the headless
# runner draws the same state (pixel for pixel at the window's scale), the end prompt
# ends the program, the unhandled-error box answers Yes and No, and closing the window
# ends the program cleanly.
#   bash tests/window_test.sh TINTARIUM_BIN SCRIPT_BIN BUILD_DIR
set -euo pipefail
tintarium_bin=$1
script_bin=$2

source "$(dirname "$0")/lib/window_session.sh" "$tintarium_bin"

mkdir -p "$work/elsewhere" "$work/headless"

# The headless page of the same state: the title, then the down arrow to help page 1.
printf '{DOWN}{SNAP help1}' >"$work/help1.keys"
"$script_bin" --out "$work/headless" "$work/help1.keys" >"$work/script.log" 2>&1 || fail "tintarium-script failed"
[ -f "$work/headless/help1.png" ] || fail "no headless snapshot"

start_program() {  # LOG_NAME
  start_program_in "$work/elsewhere" "$work/$1.log"
}

# ---- A key reaches the planner and the window shows its page.
start_program run
sleep 3.5  # the title fades in
xdotool windowfocus --sync "$window"
xdotool key Down
expect_window_shows "$work/headless/help1.png" "help page 1"

# ---- F1 shows the end prompt; any key then ends the program.
xdotool key F1
sleep 1
xdotool key space
wait_for_exit "after F1 and a key"
[ "$exit_status" = 0 ] || fail "exit status $exit_status after the end prompt"

# ---- An error no handler takes brings up the modal Yes/No box: Yes goes on, No ends.
# Saving into a folder that does not exist fails before any error handler is armed.
box_window() {  # the id of the unhandled-error box, when one is shown
  xwininfo -root -tree 2>/dev/null | awk '/"Unhandled Error #[0-9]+ - tintarium"/ { print $1; exit }'
}
wait_for_box() {
  for _ in $(seq 50); do box=$(box_window); [ -n "$box" ] && return 0; sleep 0.2; done
  fail "$1: no unhandled-error box"
}
failing_save() {
  xdotool windowfocus --sync "$window"
  xdotool key F4
  sleep 0.5
  xdotool type --delay 20 'no-such-folder/colours.pal'
  xdotool key Return
}
start_program box
sleep 3
failing_save
wait_for_box "first failing save"
# Yes goes on with the next step, which may raise further errors in boxes of their own:
# each is answered Yes until no box comes, and the program must still be running.
for answered in $(seq 61); do
  [ "$answered" -le 60 ] || fail "boxes keep coming after Yes"
  box=$(box_window)
  if [ -z "$box" ]; then
    sleep 1
    box=$(box_window)
    [ -z "$box" ] && break
  fi
  xdotool windowfocus --sync "$box" 2>/dev/null || true
  xdotool key Return  # Yes
  sleep 0.3
done
kill -0 "$program_pid" 2>/dev/null || fail "the program ended after Yes"
failing_save
wait_for_box "second failing save"
xdotool windowfocus --sync "$box"
xdotool key Escape  # No
wait_for_exit "after No"
[ "$exit_status" = 0 ] || fail "exit status $exit_status after No"

# ---- Closing the window (SDL turns the termination request into a quit) ends the
# planner at its next step boundary and the program exits cleanly.
start_program close
sleep 1
kill -TERM "$program_pid"
wait_for_exit "after closing"
[ "$exit_status" = 0 ] || fail "exit status $exit_status after closing the window"

echo "window test passed"
