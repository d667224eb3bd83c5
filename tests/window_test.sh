#!/usr/bin/env bash
# The real program in its window under Xvfb: the window appears under its title, a key
# sent to it reaches the planner, the window shows the page exactly as the headless
# runner draws the same state (pixel for pixel at the window's scale), the end prompt
# ends the program, and closing the window ends the program cleanly. The unhandled-error
# box has a test of its own (error_box_window_test.sh).
#   bash tests/window_test.sh TINTARIUM_BIN SCRIPT_BIN BUILD_DIR
set -euo pipefail
tintarium_bin=$1
script_bin=$2

source "$(dirname "$0")/lib/window_session.sh" "$tintarium_bin"

mkdir -p "$work/elsewhere"

# The headless page of the same state: the title, then the down arrow to help page 1.
make_headless_pages "$script_bin" '{DOWN}{SNAP help1}'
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

# ---- Closing the window (SDL turns the termination request into a quit) ends the
# planner at its next step boundary and the program exits cleanly.
start_program close
sleep 1
kill -TERM "$program_pid"
wait_for_exit "after closing"
[ "$exit_status" = 0 ] || fail "exit status $exit_status after closing the window"

# ---- A wake-up that reaches the window after it was destroyed (the planner thread's
# last one, at the end of a run) does not end the program with an X error.
lost_wake_up=$3/lost_wake_up
status=0
"$lost_wake_up" --unguarded >"$work/lost_wake_up.log" 2>&1 || status=$?
[ "$status" = 1 ] && grep -q BadWindow "$work/lost_wake_up.log" ||
  fail "a lost wake-up does not show the X error the guard is for (status $status)"
status=0
"$lost_wake_up" >"$work/lost_wake_up.log" 2>&1 || status=$?
[ "$status" = 0 ] && [ ! -s "$work/lost_wake_up.log" ] || fail "a lost wake-up ended the program (status $status)"

echo "window test passed"
