#!/usr/bin/env bash
# Measures the window program under Xvfb: time to the first frame presented, CPU used
# while it waits in a key loop for 10 s, and its peak memory.
#   bash bench/measure_window.sh TINTARIUM_BIN [RUNS]
set -euo pipefail
tintarium_bin=$1
runs=${2:-3}

# A scratch folder, a private X display, no sound and the program in its own folder,
# as the window tests have them.
source "$(dirname "$0")/../tests/lib/window_session.sh" "$tintarium_bin"
ticks_per_second=$(getconf CLK_TCK)

cpu_ticks() {  # utime + stime of a process, in clock ticks
  # The command name in field 2 may hold blanks; count the fields after its ")".
  sed 's/.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'
}

for run in $(seq "$runs"); do
  launched=$(date +%s.%N)
  TINTARIUM_TRACE_FIRST_FRAME=1 "$work/app/tintarium" 2>"$work/trace.log" &
  pid=$!
  started_pids+=("$pid")
  for _ in $(seq 100); do grep -q "first frame" "$work/trace.log" && break; sleep 0.05; done
  presented=$(sed -n 's/^first frame presented at \([0-9.]*\),.*/\1/p' "$work/trace.log")
  first_frame_ms=$(echo "($presented - $launched) * 1000" | bc -l)

  sleep 4  # the title fades in; then the planner waits for a key
  before=$(cpu_ticks "$pid")
  sleep 10
  after=$(cpu_ticks "$pid")
  idle_cpu=$(echo "($after - $before) * 100 / ($ticks_per_second * 10)" | bc -l)
  peak_kb=$(awk '/^VmHWM/ { print $2 }' "/proc/$pid/status")

  printf 'run %d: first frame %.0f ms after launch; idle CPU %.2f %% of a core over 10 s; peak memory %.1f MB\n' \
    "$run" "$first_frame_ms" "$idle_cpu" "$(echo "$peak_kb / 1024" | bc -l)"
  kill -TERM "$pid"
  wait "$pid" || true
done
