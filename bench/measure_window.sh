#!/usr/bin/env bash
# Measures the window program under Xvfb, each figure beside the same figure of a bare
# SDL2 program (tintarium_sdl_floor, the floor) measured in the same run:
#   - processor time and wake-ups a second (voluntary and involuntary context switches
#     of all threads) while the editor waits for a key, during the title fade, and
#     while a function key is counted that cannot run yet (F4 during F2's dialog);
#   - frames presented for keys that change nothing and for a level step, and the time
#     from a key to its frame;
#   - peak memory.
# The time to the first frame has a script of its own (measure_first_frame.sh).
#   bash bench/measure_window.sh TINTARIUM_BIN [FLOOR_BIN]
set -euo pipefail
tintarium_bin=$1
floor_bin=${2:-$(dirname "$tintarium_bin")/tintarium_sdl_floor}
seconds=20

[ -x "$floor_bin" ] || { echo "no floor program at $floor_bin (build the tintarium_sdl_floor target)" >&2; exit 2; }
source "$(dirname "$0")/../tests/lib/window_session.sh" "$tintarium_bin"
cp "$floor_bin" "$work/floor"

echo "load average at start: $(cut -d' ' -f1-3 /proc/loadavg)"

# Processor nanoseconds and context switches of all threads of a process, now.
task_figures() {  # PID
  local ns=0 switches=0 task value
  for task in /proc/"$1"/task/*; do
    value=$(cut -d' ' -f1 "$task/schedstat" 2>/dev/null) && ns=$((ns + value))
    value=$(awk '/ctxt_switches/ { sum += $2 } END { print sum + 0 }' "$task/status" 2>/dev/null) &&
      switches=$((switches + value))
  done
  echo "$ns $switches"
}

# Adds the processor time and switches of a process over SECONDS to the totals.
total_ns=0 total_switches=0 total_seconds=0
reset_totals() { total_ns=0 total_switches=0 total_seconds=0; }
add_interval() {  # PID SECONDS
  local before after
  before=$(task_figures "$1")
  sleep "$2"
  after=$(task_figures "$1")
  read -r ns0 sw0 <<<"$before"
  read -r ns1 sw1 <<<"$after"
  total_ns=$((total_ns + ns1 - ns0))
  total_switches=$((total_switches + sw1 - sw0))
  total_seconds=$(echo "$total_seconds + $2" | bc -l)
}
report_totals() {  # WHAT
  printf '%-44s %7.3f %% of a core   %7.2f wake-ups/s   (over %.1f s)\n' "$1" \
    "$(echo "$total_ns / ($total_seconds * 10000000)" | bc -l)" \
    "$(echo "$total_switches / $total_seconds" | bc -l)" "$total_seconds"
}

# Starts a program with a trace log; waits for its first frame. Sets pid.
launch() {  # LOG COMMAND...
  local log=$1
  shift
  (cd "$work/app" && TINTARIUM_TRACE_FIRST_FRAME=1 TINTARIUM_TRACE_FRAMES=1 exec "$@") 2>"$log" &
  pid=$!
  started_pids+=("$pid")
  for _ in $(seq 200); do grep -q "^first frame" "$log" && break; sleep 0.05; done
  grep -q "^first frame" "$log" || fail "no first frame from $*"
}
stop() { kill -TERM "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; }
peak_mb() { awk '/^VmHWM/ { printf "%.1f", $2 / 1024 }' "/proc/$1/status"; }
frames_in() { grep -c '^frame ' "$1" || true; }
key() {
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key "$@"
}

# ---- The window program: the editor's key wait, its frames, a pending function key.
launch "$work/editor.log" "$work/app/tintarium"
window=$(timeout 20 xdotool search --sync --name '^Tintarium$' | head -n1)
size=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: \([0-9]*x[0-9]*\).*/\1/p')
sleep 3.5  # the title fades in
key Down
sleep 0.5
key s
sleep 2
reset_totals
add_interval "$pid" "$seconds"
report_totals "tintarium: editor waiting for a key"
tintarium_peak=$(peak_mb "$pid")

echo "frames presented per key in the editor (a key that changes nothing should show none):"
for name in Escape F12 Home Left Up Down Right Up; do
  before=$(frames_in "$work/editor.log")
  key "$name"
  sleep 0.6
  printf '  %-8s %d\n' "$name" "$(( $(frames_in "$work/editor.log") - before ))"
done
# Key to frame: level steps up and down, each shown by one frame.
lines_before=$(wc -l <"$work/editor.log")
for _ in $(seq 10); do key Up; sleep 0.25; key Down; sleep 0.25; done
key_to_frame=$(tail -n +"$((lines_before + 1))" "$work/editor.log" |
  sed -n 's/.*, \([0-9.]*\) ms after the last key$/\1/p' | sort -n |
  awk '{ v[NR] = $1 } END { if (NR) printf "median %.2f ms, fastest %.2f ms, slowest %.2f ms over %d frames", v[int((NR + 1) / 2)], v[1], v[NR], NR }')
echo "key to frame (from the key event to the frame presented): $key_to_frame"

key F2  # the open dialog: a handler running, its line input waiting
sleep 1
key F4  # counted; it runs only after the dialog
sleep 1
reset_totals
add_interval "$pid" "$seconds"
report_totals "tintarium: F4 pending during F2's dialog"
stop

# ---- The title fade: measured within each fade, the title shown again by the up arrow
# from help page 1 until the fades add up to the full time.
launch "$work/fade.log" "$work/app/tintarium"
window=$(timeout 20 xdotool search --sync --name '^Tintarium$' | head -n1)
sleep 3.5
key Down
reset_totals
while [ "$(echo "$total_seconds < $seconds" | bc -l)" = 1 ]; do
  sleep 0.5
  key Up  # the title again, faded in from its first step over 40 timer steps (2.2 s)
  sleep 0.2
  add_interval "$pid" 1.8
  sleep 0.5
  key Down
done
report_totals "tintarium: title fade"
fade_frames=$(frames_in "$work/fade.log")
stop

# ---- The floor: waiting, and presenting at the fade's 18.2 steps a second.
launch "$work/floor.log" "$work/floor" --size "$size"
sleep 1
reset_totals
add_interval "$pid" "$seconds"
report_totals "floor: waiting in SDL_WaitEvent"
floor_peak=$(peak_mb "$pid")
stop
launch "$work/floor_fade.log" "$work/floor" --size "$size" --steps-per-second 18.2
sleep 1
reset_totals
add_interval "$pid" "$seconds"
report_totals "floor: presenting 18.2 frames a second"
stop
launch "$work/floor_fade.log" "$work/floor" --size "$size" --steps-per-second 18.2 --from-thread
sleep 1
reset_totals
add_interval "$pid" "$seconds"
report_totals "floor: the same, pictures from a second thread"
stop

echo "peak memory: tintarium $tintarium_peak MB, floor $floor_peak MB (window $size)"

echo "load average at end: $(cut -d' ' -f1-3 /proc/loadavg)"
