#!/usr/bin/env bash
# The editor in the real window under Xvfb: after the title, the down arrow, S and the
# up arrow, the window shows the same page as the headless runner after the same keys
# (pixel for pixel at the window's scale): the editor with its background stepped up.
#   bash tests/editor_window_test.sh TINTARIUM_BIN SCRIPT_BIN BUILD_DIR
set -euo pipefail
tintarium_bin=$1
script_bin=$2

source "$(dirname "$0")/lib/window_session.sh" "$tintarium_bin"

mkdir -p "$work/headless"

printf '{DOWN}S{UP}{SNAP editor}' >"$work/editor.keys"
"$script_bin" --out "$work/headless" "$work/editor.keys" >"$work/script.log" 2>&1 || fail "tintarium-script failed"
[ -f "$work/headless/editor.png" ] || fail "no headless snapshot"

(cd "$work/app" && exec ./tintarium) >"$work/run.log" 2>&1 &
program_pid=$!
started_pids+=("$program_pid")
window=$(timeout 20 xdotool search --sync --name '^Tintarium$' | head -n1) || fail "no window titled Tintarium"
[ -n "$window" ] || fail "no window titled Tintarium"

window_matches() {
  import -window "$window" png:"$work/shot.png" 2>/dev/null || return 1
  local size width height scale differing
  size=$(identify -format '%w %h' "$work/shot.png") || return 1
  read -r width height <<<"$size"
  scale=$(( width / 640 < height / 480 ? width / 640 : height / 480 ))
  [ "$scale" -ge 1 ] || return 1
  convert "$work/shot.png" -alpha off -crop "$((640 * scale))x$((480 * scale))+$(( (width - 640 * scale) / 2 ))+$(( (height - 480 * scale) / 2 ))" +repage "$work/shot_page.png"
  convert "$work/headless/editor.png" -alpha off -scale "$((100 * scale))%" "$work/expected.png"
  differing=$(compare -metric AE "$work/shot_page.png" "$work/expected.png" null: 2>&1) || true
  echo "window scale $scale, differing pixels: $differing" >"$work/compare.log"
  [ "$differing" = "0" ]
}

sleep 3.5  # the title fades in
xdotool windowfocus --sync "$window"
# Each key waits for the screen it is meant for: help page 1, then the editor.
xdotool key Down
sleep 1
xdotool key s
sleep 1
xdotool key Up
matched=no
for _ in $(seq 20); do
  if window_matches; then matched=yes; break; fi
  sleep 0.5
done
[ "$matched" = yes ] || fail "the window does not show the stepped editor as the headless page does ($(cat "$work/compare.log"))"

xdotool key F1
sleep 1
xdotool key space
for _ in $(seq 100); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$program_pid" 2>/dev/null && fail "the program did not end after F1 and a key"
status=0
wait "$program_pid" || status=$?
[ "$status" = 0 ] || fail "exit status $status after the end prompt"

echo "editor window test passed"
