#!/usr/bin/env bash
# A close that comes while the real program in its window saves a colour file waits for
# the save: SIGTERM, SIGINT, SIGHUP, a close request, and a close request, SIGTERM and
# SIGINT together, each sent while the save over an existing 180-byte file is held right
# after its first record (tests/helpers/slow_writes.cpp), leave the whole new palette in
# the file, byte for byte as a save that nothing cut writes it, and end the program with
# status 0 and no process left. The hold is let go only once the window has gone, so the close has
# reached the planner before the save's second record: no timing is involved.
# The display lost during the save (the test's X server killed) ends the program in the
# same way, with status 1 and one line that says so; the hold is let go once that line
# has been written, after the close has been passed to the planner.
# Every wait is for a condition, with a limit that only catches a hang.
#   bash tests/save_ending_test.sh TINTARIUM_BIN SCRIPT_BIN BUILD_DIR
set -euo pipefail
tintarium_bin=$1
script_bin=$2
close_request=$3/window_close_request
slow_writes=$(realpath "$3/libslow_writes.so")

source "$(dirname "$0")/lib/window_session.sh" "$tintarium_bin"

# A library preloaded into an instrumented program comes before the sanitizer's runtime.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"

source "$(dirname "$0")/lib/save_over_old_file.sh" "$script_bin"

send_close() {  # ENDING
  case $1 in
    TERM | INT | HUP) kill -"$1" "$program_pid" ;;
    close) "$close_request" "$window" || fail "could not send a close request" ;;
    together)
      "$close_request" "$window" || fail "could not send a close request"
      kill -TERM "$program_pid"
      kill -INT "$program_pid"
      ;;
  esac
}

# The display goes last: the test's X server goes with it.
for ending in TERM INT HUP close together display; do
  gate="$work/gate-$ending"
  mkdir -p "$gate"
  cp "$old" "$work/app/pal1"
  start_program_in "$work/app" "$work/$ending.log" LD_PRELOAD="$slow_writes" SLOW_WRITES_GATE_DIR="$gate"
  if grep -q 'cannot be preloaded' "$work/$ending.log"; then fail "$slow_writes was not preloaded"; fi
  type_save_name
  xdotool key Return

  for _ in $(seq 200); do [ -e "$gate/held" ] && break; sleep 0.1; done
  [ -e "$gate/held" ] || fail "$ending: the save's first write was never held"
  if [ "$ending" = display ]; then
    kill "${started_pids[0]}"  # Xvfb, started first
    for _ in $(seq 100); do grep -q 'display was lost' "$work/$ending.log" && break; sleep 0.1; done
    grep -qx 'tintarium: the connection to the display was lost' "$work/$ending.log" ||
      fail "the program did not say that the display was lost"
    expected_status=1
  else
    send_close "$ending"
    # The window goes once the close has been passed to the planner.
    expect_window_gone "$ending during a save"
    expected_status=0
  fi
  : >"$gate/release"

  wait_for_exit "$ending during a save"
  [ "$exit_status" = "$expected_status" ] || fail "exit status $exit_status after $ending during a save"
  left=$(program_processes)
  [ -z "$left" ] || fail "processes of the program left after $ending during a save: $left"
  cmp -s "$work/app/pal1" "$expected" ||
    fail "$ending during a save left records 2 to 15 as $(record_pattern "$work/app/pal1") (N new, O old)"
done

echo "save ending test passed"
