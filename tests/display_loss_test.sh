#!/usr/bin/env bash
# The real program in its window, its display lost while a wake-up from the planner's
# thread is on its way to the main thread: the X server is killed with the planner held
# just before it wakes the main thread and the main thread held before its wait for
# window events (tests/helpers/hold_points.cpp). The planner's wake-up meets the loss
# first, on a thread that does not own the window; the main thread meets it next. The
# program ends with status 1 and one line that says the display was lost, and leaves no
# process. (A lost display during a save: save_ending_test.sh.)
# Every wait is for a condition, with a limit that only catches a hang.
#   bash tests/display_loss_test.sh TINTARIUM_BIN SCRIPT_BIN BUILD_DIR
set -euo pipefail
tintarium_bin=$1
script_bin=$2
close_request=$3/window_close_request
hold_library=$(realpath "$3/libhold_points.so")

source "$(dirname "$0")/lib/window_session.sh" "$tintarium_bin"
xvfb_pid=${started_pids[0]}

# A library preloaded into an instrumented program comes before the sanitizer's runtime.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"

make_headless_pages "$script_bin" '{SNAP title}'

# Waits until the file exists.
expect_file() {  # FILE WHAT
  for _ in $(seq 100); do [ -e "$1" ] && return 0; sleep 0.1; done
  fail "$2"
}

mkdir -p "$work/wake-up" "$work/event-wait"
start_program_in "$work/app" "$work/lost.log" LD_PRELOAD="$hold_library" \
  HOLD_BEFORE_WAKE_UP_DIR="$work/wake-up" HOLD_BEFORE_EVENT_WAIT_DIR="$work/event-wait"
if grep -q 'cannot be preloaded' "$work/lost.log"; then fail "$hold_library was not preloaded"; fi
expect_window_shows "$work/headless/title.png" "the title"

# A key for the title: the planner draws the next page and is held as it wakes the
# main thread to show it.
: >"$work/wake-up/arm"
xdotool windowfocus --sync "$window"
xdotool key x
expect_file "$work/wake-up/held" "the planner was never held before it woke the main thread"
# A message that asks for nothing: the main thread looks at its events and is held on
# its way back to sleep, where a wake-up would reach it.
: >"$work/event-wait/arm"
"$close_request" --unknown "$window" || fail "could not send a message"
expect_file "$work/event-wait/held" "the main thread was never held before its wait for window events"

kill "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null || true
: >"$work/wake-up/release"
: >"$work/event-wait/release"

wait_for_exit "the display lost during a wake-up"
[ "$exit_status" = 1 ] || fail "exit status $exit_status after the display was lost"
[ "$(grep -cx 'tintarium: the connection to the display was lost' "$work/lost.log")" = 1 ] ||
  fail "stderr does not say once that the display was lost"
left=$(program_processes)
[ -z "$left" ] || fail "processes of the program left after the display was lost: $left"
[ ! -e "$work/wake-up/pushed" ] || fail "the planner's wake-up did not meet the lost display"

echo "display loss test passed"
