#!/usr/bin/env bash
# The real program in its window under Xvfb: the window appears under its title, a key
# sent to it reaches the planner, the window shows the page exactly as the headless
# runner draws the same state (pixel for pixel at the window's scale), the end prompt
# ends the program, the unhandled-error box answers Yes and No, and closing the window
# ends the program cleanly.
#   bash tests/window_test.sh TINTARIUM_BIN SCRIPT_BIN BUILD_DIR
set -euo pipefail
tintarium_bin=$1
script_bin=$2

source "$(dirname "$0")/lib/window_session.sh" "$tintarium_bin"

mkdir -p "$work/elsewhere" "$work/headless"

# The headless page of the same state: the title, then the down arrow to help page 1.
printf '{DOWN}{SNAP help1}' >"$work/help1.keys"
"$script_bin" --out "$work/headless" "$work/help1.keys" >"$work/script.log" 2>&1 || fail "tintarium-script failed"
[ -f "$work/headless/help1.png" ] || fail "no headless snapshot"

start_program() {
  (cd "$work/elsewhere" && exec "$work/app/tintarium") >"$work/$1.log" 2>&1 &
  program_pid=$!
  started_pids+=("$program_pid")
  window=$(timeout 20 xdotool search --sync --name '^Tintarium$' | head -n1) || fail "no window titled Tintarium"
  [ -n "$window" ] || fail "no window titled Tintarium"
}

# Waits up to 10 s for the program to end; its exit status is in $exit_status.
wait_for_exit() {
  for _ in $(seq 100); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$program_pid" 2>/dev/null && fail "$1: the program did not end"
  exit_status=0
  wait "$program_pid" || exit_status=$?
}

# Compares the window with the headless page scaled by the window's whole scale; the
# page stands centred in the window.
window_matches() {
  import -window "$window" png:"$work/shot.png" 2>/dev/null || return 1
  local size width height scale
  size=$(identify -format '%w %h' "$work/shot.png") || return 1
  read -r width height <<<"$size"
  scale=$(( width / 640 < height / 480 ? width / 640 : height / 480 ))
  [ "$scale" -ge 1 ] || return 1
  convert "$work/shot.png" -alpha off -crop "$((640 * scale))x$((480 * scale))+$(( (width - 640 * scale) / 2 ))+$(( (height - 480 * scale) / 2 ))" +repage "$work/shot_page.png"
  convert "$work/headless/help1.png" -alpha off -scale "$((100 * scale))%" "$work/expected.png"
  local differing
  differing=$(compare -metric AE "$work/shot_page.png" "$work/expected.png" null: 2>&1) || true
  echo "window scale $scale, differing pixels: $differing" >"$work/compare.log"
  [ "$differing" = "0" ]
}

# ---- A key reaches the planner and the window shows its page.
start_program run
sleep 3.5  # the title fades in
xdotool windowfocus --sync "$window"
xdotool key Down
matched=no
for _ in $(seq 20); do
  if window_matches; then matched=yes; break; fi
  sleep 0.5
done
[ "$matched" = yes ] || fail "the window does not show help page 1 as the headless page does ($(cat "$work/compare.log"))"

# ---- F1 shows the end prompt; any key then ends the program.
xdotool key F1
sleep 1
xdotool key space
wait_for_exit "after F1 and a key"
[ "$exit_status" = 0 ] || fail "exit status $exit_status after the end prompt"

# ---- An error no handler takes brings up the modal Yes/No box: Yes goes on, No ends.
# Saving into a folder that does not exist fails before any error handler is armed.
box_window() {  # the id of the unhandled-error box, when one is shown
  xwininfo -root -tree 2>/dev/null | awk '/"Unhandled Error #[0-9]+ - tintarium"/ { print $1; exit }'
}
wait_for_box() {
  for _ in $(seq 50); do box=$(box_window); [ -n "$box" ] && return 0; sleep 0.2; done
  fail "$1: no unhandled-error box"
}
failing_save() {
  xdotool windowfocus --sync "$window"
  xdotool key F4
  sleep 0.5
  xdotool type --delay 20 'no-such-folder/colours.pal'
  xdotool key Return
}
start_program box
sleep 3
failing_save
wait_for_box "first failing save"
# Yes goes on with the next step, which may raise further errors in boxes of their own:
# each is answered Yes until no box comes, and the program must still be running.
for answered in $(seq 61); do
  [ "$answered" -le 60 ] || fail "boxes keep coming after Yes"
  box=$(box_window)
  if [ -z "$box" ]; then
    sleep 1
    box=$(box_window)
    [ -z "$box" ] && break
  fi
  xdotool windowfocus --sync "$box" 2>/dev/null || true
  xdotool key Return  # Yes
  sleep 0.3
done
kill -0 "$program_pid" 2>/dev/null || fail "the program ended after Yes"
failing_save
wait_for_box "second failing save"
xdotool windowfocus --sync "$box"
xdotool key Escape  # No
wait_for_exit "after No"
[ "$exit_status" = 0 ] || fail "exit status $exit_status after No"

# ---- Closing the window (SDL turns the termination request into a quit) ends the
# planner at its next step boundary and the program exits cleanly.
start_program close
sleep 1
kill -TERM "$program_pid"
wait_for_exit "after closing"
[ "$exit_status" = 0 ] || fail "exit status $exit_status after closing the window"

echo "window test passed"
