#!/usr/bin/env bash
# Measures the window program in the states around the planner, each figure beside the
# same figure of a bare SDL2 window program (bench/sdl_floor.cpp):
# - the time from SIGTERM to the end of the process while an unhandled-error box is up
#   (and without a box);
# - the time to the end of the process when there is no display;
# - the wake-ups per second of the whole process (voluntary and involuntary context
#   switches of all its threads) over 20 s in the editor's key wait after a beep, with
#   ALSA configured to a device that plays into nothing.
#   bash bench/measure_window_states.sh TINTARIUM_BIN [FLOOR_BIN [RUNS]]
set -euo pipefail
tintarium_bin=$1
floor_bin=${2:-$(dirname "$tintarium_bin")/tintarium_sdl_floor}
runs=${3:-3}

source "$(dirname "$0")/../tests/lib/window_session.sh" "$tintarium_bin"
cp "$floor_bin" "$work/app/sdl_floor"
printf 'pcm.!default { type null }\n' >"$work/null-sound.conf"
mkdir -p "$work/runtime"
chmod 700 "$work/runtime"

now_ns() { date +%s%N; }

# Sets ended_ms to the milliseconds from a signal to the end of a process, or to "more
# than 10000" when it goes on (it is then killed).
end_after() {  # SIGNAL PID
  local start
  start=$(now_ns)
  kill -"$1" "$2"
  for _ in $(seq 1000); do
    kill -0 "$2" 2>/dev/null || break
    sleep 0.01
  done
  if kill -0 "$2" 2>/dev/null; then
    kill -KILL "$2"
    wait "$2" 2>/dev/null || true
    ended_ms="more than 10000"
    return
  fi
  wait "$2" 2>/dev/null || true
  ended_ms=$(( ($(now_ns) - start) / 1000000 ))
}

context_switches() {  # PID: the sum over all its threads
  cat /proc/"$1"/task/*/status 2>/dev/null | awk '/ctxt_switches/ { sum += $2 } END { print sum }'
}

# The context switches per second of a process over 20 s.
wakes_per_second() {  # PID
  local before after
  before=$(context_switches "$1")
  sleep 20
  after=$(context_switches "$1")
  echo "($after - $before) / 20" | bc -l
}

start_floor() {
  "$work/app/sdl_floor" &
  floor_pid=$!
  started_pids+=("$floor_pid")
  timeout 20 xdotool search --sync --name '^Tintarium floor$' >/dev/null
}

echo "load average: $(cat /proc/loadavg)"
for run in $(seq "$runs"); do
  start_program_in "$work/app" "$work/box.log"
  sleep 3.5
  failing_save
  sleep 1.5
  end_after TERM "$program_pid"
  with_box=$ended_ms

  start_program_in "$work/app" "$work/title.log"
  sleep 3.5
  end_after TERM "$program_pid"
  without_box=$ended_ms

  start_floor
  end_after TERM "$floor_pid"
  floor_term=$ended_ms
  printf 'run %d: SIGTERM to exit: %s ms with the box up, %s ms at the title; floor %s ms\n' \
    "$run" "$with_box" "$without_box" "$floor_term"
done

for run in $(seq "$runs"); do
  start=$(now_ns)
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR="$work/runtime" \
    timeout 10 "$work/app/tintarium" >/dev/null 2>&1 || true
  program_ms=$(( ($(now_ns) - start) / 1000000 ))
  start=$(now_ns)
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR="$work/runtime" \
    timeout 10 "$work/app/sdl_floor" >/dev/null 2>&1 || true
  floor_ms=$(( ($(now_ns) - start) / 1000000 ))
  printf 'run %d: no display, launch to exit: %d ms; floor %d ms\n' "$run" "$program_ms" "$floor_ms"
done

for run in $(seq "$runs"); do
  SDL_AUDIODRIVER=alsa ALSA_CONFIG_PATH="$work/null-sound.conf" start_program_in "$work/app" "$work/sound.log"
  sleep 3.5
  xdotool windowfocus --sync "$window"
  # To the editor; a rejected box number beeps; a good one goes back to the key wait.
  xdotool key x; sleep 0.5; xdotool key s; sleep 0.5; xdotool key f; sleep 0.5
  xdotool type '0'; xdotool key Return; sleep 0.5
  xdotool type '3'; xdotool key Return; sleep 5
  threads=$(ls "/proc/$program_pid/task" | wc -l)
  program_wakes=$(wakes_per_second "$program_pid")
  kill -TERM "$program_pid"
  wait "$program_pid" || true
  start_floor
  sleep 2
  floor_wakes=$(wakes_per_second "$floor_pid")
  kill -TERM "$floor_pid"
  wait "$floor_pid" || true
  printf 'run %d: wake-ups in the key wait after a beep: %.2f per second (%d threads); floor %.2f per second\n' \
    "$run" "$program_wakes" "$threads" "$floor_wakes"
done
echo "load average: $(cat /proc/loadavg)"
