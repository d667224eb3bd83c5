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

# The file saved over: 180 bytes that no save of the editor's palette writes.
head -c 180 /dev/zero | tr '\0' '\245' >"$work/old.col"

# The headless run gives the pages the window comes to show on the way (the title, the
# editor, the save dialog asking for a name) and the file that the save writes whole.
mkdir -p "$work/headless" "$work/headless-cwd"
cp "$work/old.col" "$work/headless-cwd/pal1"
printf '{SNAP title}xS{SNAP editor}{F4}{SNAP save}pal1{ENTER}' >"$work/save.keys"
"$script_bin" --out "$work/headless" --cwd "$work/headless-cwd" "$work/save.keys" >"$work/script.log" 2>&1 ||
  fail "tintarium-script failed"
expected="$work/headless-cwd/pal1"
cmp -s "$expected" "$work/old.col" && fail "the headless save left the old file as it was"

# Which of records 2 to 15 of FILE are new (N), old (O) or neither (?).
record_pattern() {  # FILE
  local record pattern='' offset
  for record in $(seq 2 15); do
    offset=$(( (record - 1) * 12 ))
    if cmp -s <(tail -c +$((offset + 1)) "$1" | head -c 12) <(tail -c +$((offset + 1)) "$expected" | head -c 12); then
      pattern+=N
    elif cmp -s <(tail -c +$((offset + 1)) "$1" | head -c 12) <(tail -c +$((offset + 1)) "$work/old.col" | head -c 12); then
      pattern+=O
    else
      pattern+='?'
    fi
  done
  echo "$pattern"
}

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
  cp "$work/old.col" "$work/app/pal1"
  start_program_in "$work/app" "$work/$ending.log" LD_PRELOAD="$slow_writes" SLOW_WRITES_GATE_DIR="$gate"
  if grep -q 'cannot be preloaded' "$work/$ending.log"; then fail "$slow_writes was not preloaded"; fi

  expect_window_shows "$work/headless/title.png" "the title"
  xdotool windowfocus --sync "$window"
  xdotool key x s
  expect_window_shows "$work/headless/editor.png" "the editor"
  xdotool key F4
  expect_window_shows "$work/headless/save.png" "the save dialog"
  xdotool type --delay 20 pal1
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
