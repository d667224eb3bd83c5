#!/usr/bin/env bash
# What a save cut by an ending leaves: RUNS times, under Xvfb, the window program saves
# the editor's palette with F4 over an existing 180-byte file while each write of the file
# takes 40 ms (tests/helpers/slow_writes.cpp, standing in for a slow disk), and is ended
# at a random moment of the first 800 ms after the name's Enter (the save takes about
# 600 ms): sent SIGTERM or SIGHUP, or its display lost (an Xvfb of the run's own killed).
# Counts the files left with records 2 to 15 all new, all old (the save had not begun) or
# mixed, and the exit statuses other than the one expected (0, or 1 for the display);
# gives the longest time from the ending to the exit.
#   bash bench/measure_cut_saves.sh TINTARIUM_BIN [RUNS] [TERM|HUP|display]
# The build folder of TINTARIUM_BIN also holds tintarium-script and libslow_writes.so.
set -euo pipefail
tintarium_bin=$1
runs=${2:-20}
ending=${3:-TERM}
build_dir=$(dirname "$(realpath "$tintarium_bin")")
script_bin=$build_dir/tintarium-script
slow_writes=$build_dir/libslow_writes.so
[ -e "$slow_writes" ] || { echo "no $slow_writes" >&2; exit 2; }

source "$(dirname "$0")/../tests/lib/window_session.sh" "$tintarium_bin"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"

source "$(dirname "$0")/../tests/lib/save_over_old_file.sh" "$script_bin"

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# For the display ending: an Xvfb for the run alone, which the ending kills.
start_run_display() {
  rm -f "$work/run-display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/run-display" 2>>"$work/xvfb.log" &
  run_xvfb_pid=$!
  started_pids+=("$run_xvfb_pid")
  for _ in $(seq 100); do [ -s "$work/run-display" ] && break; sleep 0.1; done
  [ -s "$work/run-display" ] || fail "Xvfb did not start"
  export DISPLAY=":$(head -n1 "$work/run-display")"
}

expected_status=0
[ "$ending" = display ] && expected_status=1
whole_new=0 whole_old=0 mixed=0 bad_status=0 longest_ms=0
for run in $(seq "$runs"); do
  cp "$old" "$work/app/pal1"
  [ "$ending" = display ] && start_run_display
  start_program_in "$work/app" "$work/run.log" LD_PRELOAD="$slow_writes" SLOW_WRITES_MS=40
  type_save_name
  moment_ms=$(( RANDOM % 800 ))
  xdotool key Return
  sleep "$(printf '0.%03d' "$moment_ms")"
  sent_ms=$(now_ms)
  case $ending in
    display) kill "$run_xvfb_pid" ;;
    *) kill -"$ending" "$program_pid" ;;
  esac
  for _ in $(seq 1000); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.01; done
  kill -0 "$program_pid" 2>/dev/null && fail "run $run: the program did not end"
  took_ms=$(( $(now_ms) - sent_ms ))
  [ "$took_ms" -gt "$longest_ms" ] && longest_ms=$took_ms
  status=0
  wait "$program_pid" || status=$?
  [ "$status" = "$expected_status" ] || bad_status=$(( bad_status + 1 ))
  pattern=$(record_pattern "$work/app/pal1")
  case $pattern in
    NNNNNNNNNNNNNN) whole_new=$(( whole_new + 1 )) ;;
    OOOOOOOOOOOOOO) whole_old=$(( whole_old + 1 )) ;;
    *) mixed=$(( mixed + 1 )) ;;
  esac
  echo "run $run: $ending ${moment_ms} ms after Enter: records $pattern, status $status, ended ${took_ms} ms after it" >&2
done

echo "runs: $runs"
echo "whole new: $whole_new"
echo "whole old (not begun): $whole_old"
echo "mixed: $mixed"
echo "exit status not $expected_status: $bad_status"
echo "longest time from $ending to exit: ${longest_ms} ms"
