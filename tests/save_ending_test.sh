#!/usr/bin/env bash
# A close that comes while the real program in its window saves a colour file waits for
# the save: SIGTERM, SIGINT, a close request, and the three together, each sent while
# the save over an existing 180-byte file is held right after its first record
# (tests/helpers/slow_writes.cpp), leave the whole new palette in the file, byte for
# byte as a save that nothing cut writes it, and end the program with status 0 and no
# process left. The hold is let go only once the window has gone, so the close has
# reached the planner before the save's second record: no timing is involved.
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
    TERM | INT) kill -"$1" "$program_pid" ;;
    close) "$close_request" "$window" || fail "could not send a close request" ;;
    together)
      "$close_request" "$window" || fail "could not send a close request"
      kill -TERM "$program_pid"
      kill -INT "$program_pid"
      ;;
  esac
}

for ending in TERM INT close together; do
  gate="$work/gate-$ending"
  mkdir -p "$gate"
  cp "$old" "$work/app/pal1"
  start_program_in "$work/app" "$work/$ending.log" LD_PRELOAD="$slow_writes" SLOW_WRITES_GATE_DIR="$gate"
  if grep -q 'cannot be preloaded' "$work/$ending.log"; then fail "$slow_writes was not preloaded"; fi
  type_save_name
  xdotool key Return

  for _ in $(seq 200); do [ -e "$gate/held" ] && break; sleep 0.1; done
  [ -e "$gate/held" ] || fail "$ending: the save's first write was never held"
  send_close "$ending"
  # The window goes once the close has been passed to the planner.
  expect_window_gone "$ending during a save"
  : >"$gate/release"

  wait_for_exit "$ending during a save"
  [ "$exit_status" = 0 ] || fail "exit status $exit_status after $ending during a save"
  left=$(program_processes)
  [ -z "$left" ] || fail "processes of the program left after $ending during a save: $left"
  cmp -s "$work/app/pal1" "$expected" ||
    fail "$ending during a save left records 2 to 15 as $(record_pattern "$work/app/pal1") (N new, O old)"
done

echo "save ending test passed"
