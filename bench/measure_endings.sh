#!/usr/bin/env bash
# Counts the runs of the window program that do not end when told to: RUNS endings
# (SIGTERM, a close request, F1 then a key, N in the unhandled-error box), each at a
# random moment of the first three seconds, under Xvfb, with the program on all
# processors and then pinned to one (taskset -c 0). A run still going 10 s after its
# last key or signal is a hang. It is then sent a window event that asks for nothing
# new (the pointer moved over the window, or a second close request once it is
# closing): one that ends then had lost its last wake-up.
#   bash bench/measure_endings.sh TINTARIUM_BIN [RUNS]
set -euo pipefail
tintarium_bin=$1
runs=${2:-100}
close_request=$(dirname "$tintarium_bin")/window_close_request

source "$(dirname "$0")/../tests/lib/window_session.sh" "$tintarium_bin"

endings=(TERM close F1 box-no)

# Waits up to LIMIT seconds for the program to end; false when it goes on.
ended_within() {  # LIMIT
  for _ in $(seq $(( $1 * 20 ))); do
    kill -0 "$program_pid" 2>/dev/null || return 0
    sleep 0.05
  done
  ! kill -0 "$program_pid" 2>/dev/null
}

end_by() {  # ENDING
  case $1 in
    TERM) kill -TERM "$program_pid" ;;
    close) "$close_request" "$window" >/dev/null 2>&1 ;;
    F1)
      xdotool windowfocus --sync "$window" key F1
      sleep 1  # the end prompt comes up
      xdotool key space
      ;;
    box-no)
      xdotool windowfocus --sync "$window" key F4
      sleep 1  # the save dialog asks for a name
      xdotool type --delay 20 'nofolder/a'
      xdotool key Return
      sleep 1.5  # the save fails before any error handler is armed: the box comes up
      xdotool key n
      ;;
  esac
}

# A window event that changes nothing for the program after the ending ENDING.
nudge() {  # ENDING
  case $1 in
    TERM | close) "$close_request" "$window" >/dev/null 2>&1 || true ;;
    *) xdotool mousemove --window "$window" 10 10 mousemove --window "$window" 20 20 2>/dev/null || true ;;
  esac
}

measure() {  # WHERE [COMMAND...]: runs the endings, the program run under COMMAND
  local where=$1
  shift
  local hangs=0 nudged=0 failed=0 ending moment_ms
  declare -A hangs_by=()
  for run in $(seq "$runs"); do
    ending=${endings[RANDOM % ${#endings[@]}]}
    moment_ms=$(( 300 + RANDOM % 2700 ))
    start_program_in "$work/app" "$work/run.log" "$@"
    sleep "$(printf '%d.%03d' $(( moment_ms / 1000 )) $(( moment_ms % 1000 )))"
    end_by "$ending"
    if ! ended_within 10; then
      hangs=$(( hangs + 1 ))
      hangs_by[$ending]=$(( ${hangs_by[$ending]:-0} + 1 ))
      nudge "$ending"
      if ended_within 3; then nudged=$(( nudged + 1 )); else kill -KILL "$program_pid" 2>/dev/null || true; fi
      echo "run $run: $ending after ${moment_ms} ms hung" >&2
    fi
    local status=0
    wait "$program_pid" 2>/dev/null || status=$?
    if [ "$status" != 0 ] && [ "$status" != 137 ]; then
      failed=$(( failed + 1 ))
      echo "run $run: $ending after ${moment_ms} ms ended with status $status" >&2
    fi
  done
  local by=""
  for ending in "${endings[@]}"; do by+=" $ending ${hangs_by[$ending]:-0},"; done
  printf '%s: %d hangs in %d endings (%s ), %d of them ended by a window event that asks for nothing new; %d other exit statuses\n' \
    "$where" "$hangs" "$runs" "${by%,}" "$nudged" "$failed"
}

measure "all processors"
measure "pinned to processor 0" taskset -c 0
