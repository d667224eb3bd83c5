#!/usr/bin/env bash
# The real program on a machine that lacks a display or a sound device.
# Without a display it says so in one line and ends with status 1, unless the user asked
# SDL for a driver that shows nothing. Without a sound device the first beep says so in
# one line of its own and the sound library says nothing; after a beep that has played,
# the program runs no more threads than before it.
#   bash tests/window_without_devices_test.sh TINTARIUM_BIN SCRIPT_BIN BUILD_DIR
set -euo pipefail
tintarium_bin=$1

source "$(dirname "$0")/lib/window_session.sh" "$tintarium_bin"

# ---- No display: one line naming the cause, exit status 1.
mkdir -p "$work/runtime"
chmod 700 "$work/runtime"
free_display=4000
while [ -e "/tmp/.X11-unix/X$free_display" ]; do free_display=$((free_display + 1)); done
cases=("unset|DISPLAY is not set"
       ":$free_display|cannot connect to DISPLAY :$free_display")
for case in "${cases[@]}"; do
  display=${case%%|*}
  cause=${case#*|}
  status=0
  if [ "$display" = unset ]; then
    env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR="$work/runtime" \
      timeout 20 "$work/app/tintarium" >"$work/no-display.log" 2>&1 || status=$?
  else
    env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY="$display" XDG_RUNTIME_DIR="$work/runtime" \
      timeout 20 "$work/app/tintarium" >"$work/no-display.log" 2>&1 || status=$?
  fi
  [ "$status" = 1 ] || fail "exit status $status without a display ($cause)"
  [ "$(cat "$work/no-display.log")" = "tintarium: no display to open a window on ($cause)" ] ||
    fail "without a display ($cause) the program said: $(cat "$work/no-display.log")"
done

# A driver asked for by name is used, even one that shows nothing; the program runs on
# until it is told to end. (Under the sanitizers: the offscreen driver loads the EGL
# libraries and unloads them with what they allocated, which is none of this program's
# doing.)
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" SDL_VIDEODRIVER=offscreen \
  "$work/app/tintarium" >"$work/offscreen.log" 2>&1 &
program_pid=$!
started_pids+=("$program_pid")
sleep 2
kill -0 "$program_pid" 2>/dev/null || fail "the program ended on the offscreen driver it was asked for"
kill -TERM "$program_pid"
wait_for_exit "SIGTERM on the offscreen driver"
[ "$exit_status" = 0 ] || fail "exit status $exit_status on the offscreen driver"

# ---- Sound, through ALSA configured to have no device, or a device that plays into
# nothing. Two rejected box numbers beep twice; the editor then waits for a key.
beep_twice() {
  sleep 3.5  # the title fades in
  xdotool windowfocus --sync "$window"
  xdotool key x
  sleep 0.5
  xdotool key s
  sleep 0.5
  xdotool key f
  sleep 0.5
  threads_before=$(ls "/proc/$program_pid/task" | wc -l)
  xdotool type --delay 50 '0'
  xdotool key Return
  sleep 0.5
  xdotool type --delay 50 '99'
  xdotool key Return
  sleep 0.5
  xdotool type --delay 50 '3'
  xdotool key Return
  sleep 2  # the tones play and the sound is shut down
  threads_after=$(ls "/proc/$program_pid/task" | wc -l)
}
end_program() {
  xdotool key F1
  sleep 1
  xdotool key space
  wait_for_exit "after F1 and a key"
  [ "$exit_status" = 0 ] || fail "exit status $exit_status after the end prompt"
}

: >"$work/no-sound.conf"
printf 'pcm.!default { type null }\n' >"$work/null-sound.conf"

SDL_AUDIODRIVER=alsa ALSA_CONFIG_PATH="$work/no-sound.conf" start_program_in "$work/app" "$work/no-sound.log"
beep_twice
[ "$threads_after" = "$threads_before" ] ||
  fail "without a sound device: $threads_before threads before the beeps, $threads_after after"
end_program
[ "$(cat "$work/no-sound.log")" = "tintarium: no sound device; beeps are silent" ] ||
  fail "without a sound device the program said: $(cat "$work/no-sound.log")"

SDL_AUDIODRIVER=alsa ALSA_CONFIG_PATH="$work/null-sound.conf" start_program_in "$work/app" "$work/null-sound.log"
beep_twice
[ "$threads_after" = "$threads_before" ] ||
  fail "with a sound device: $threads_before threads before the beeps, $threads_after after"
end_program
[ ! -s "$work/null-sound.log" ] || fail "with a sound device the program said: $(cat "$work/null-sound.log")"

echo "window without devices test passed"
