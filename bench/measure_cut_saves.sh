#!/usr/bin/env bash
# What a save cut by SIGTERM leaves: RUNS times, under Xvfb, the window program saves the
# editor's palette with F4 over an existing 180-byte file while each write of the file
# takes 40 ms (tests/helpers/slow_writes.cpp, standing in for a slow disk), and is sent
# SIGTERM at a random moment of the first 800 ms after the name's Enter (the save takes
# about 600 ms). Counts the files left with records 2 to 15 all new, all old (the save
# had not begun) or mixed, and the exit statuses; gives the longest time from the
# signal to the exit.
#   bash bench/measure_cut_saves.sh TINTARIUM_BIN [RUNS]
# The build folder of TINTARIUM_BIN also holds tintarium-script and libslow_writes.so.
set -euo pipefail
tintarium_bin=$1
runs=${2:-20}
build_dir=$(dirname "$(realpath "$tintarium_bin")")
script_bin=$build_dir/tintarium-script
slow_writes=$build_dir/libslow_writes.so
[ -e "$slow_writes" ] || { echo "no $slow_writes" >&2; exit 2; }

source "$(dirname "$0")/../tests/lib/window_session.sh" "$tintarium_bin"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"

source "$(dirname "$0")/../tests/lib/save_over_old_file.sh" "$script_bin"

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

whole_new=0 whole_old=0 mixed=0 bad_status=0 longest_ms=0
for run in $(seq "$runs"); do
  cp "$old" "$work/app/pal1"
  start_program_in "$work/app" "$work/run.log" LD_PRELOAD="$slow_writes" SLOW_WRITES_MS=40
  type_save_name
  moment_ms=$(( RANDOM % 800 ))
  xdotool key Return
  sleep "$(printf '0.%03d' "$moment_ms")"
  sent_ms=$(now_ms)
  kill -TERM "$program_pid"
  for _ in $(seq 1000); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.01; done
  kill -0 "$program_pid" 2>/dev/null && fail "run $run: the program did not end"
  took_ms=$(( $(now_ms) - sent_ms ))
  [ "$took_ms" -gt "$longest_ms" ] && longest_ms=$took_ms
  status=0
  wait "$program_pid" || status=$?
  [ "$status" = 0 ] || bad_status=$(( bad_status + 1 ))
  pattern=$(record_pattern "$work/app/pal1")
  case $pattern in
    NNNNNNNNNNNNNN) whole_new=$(( whole_new + 1 )) ;;
    OOOOOOOOOOOOOO) whole_old=$(( whole_old + 1 )) ;;
    *) mixed=$(( mixed + 1 )) ;;
  esac
  echo "run $run: SIGTERM ${moment_ms} ms after Enter: records $pattern, status $status, ended ${took_ms} ms after it" >&2
done

echo "runs: $runs"
echo "whole new: $whole_new"
echo "whole old (not begun): $whole_old"
echo "mixed: $mixed"
echo "exit status not 0: $bad_status"
echo "longest time from SIGTERM to exit: ${longest_ms} ms"
