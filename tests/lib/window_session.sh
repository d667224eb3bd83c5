# Sourced by the scripts that run the real program in its window under Xvfb: a scratch
# folder cleaned up on exit, fail() with the logs, a private X display, no sound, and
# the program copied into a folder of its own (it changes to its own folder at start).
#   source tests/lib/window_session.sh TINTARIUM_BIN
# Sets: work, DISPLAY, started_pids; provides fail and cleanup.

work=$(mktemp -d)
started_pids=()
cleanup() {
  for pid in "${started_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${started_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  for log in "$work"/*.log; do [ -s "$log" ] && { echo "--- $log" >&2; cat "$log" >&2; }; done
  exit 1
}

# Xvfb picks a free display number itself and writes it to fd 3 once it is ready.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
started_pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$work/display")"
export SDL_AUDIODRIVER=dummy
# Under the sanitizers: SDL's session-bus connection leaks a buffer inside libdbus when
# no session bus can be started, which is none of this program's doing. The tests
# read the program's stderr, so the suppression is not reported there either.
printf 'leak:libdbus-1.so\n' >"$work/lsan.supp"
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$work/lsan.supp:print_suppressions=0"

mkdir -p "$work/app"
cp "$1" "$work/app/tintarium"

# Makes the pages the window comes to show, headless: runs tintarium-script on each
# key script given (its text, as the runner reads it), the SNAPs going to $work/headless.
make_headless_pages() {  # SCRIPT_BIN KEYS...
  mkdir -p "$work/headless"
  local keys
  for keys in "${@:2}"; do
    printf '%s' "$keys" >"$work/pages.keys"
    "$1" --out "$work/headless" "$work/pages.keys" >"$work/script.log" 2>&1 || fail "tintarium-script failed"
  done
}

# Starts the program from FOLDER with its output in LOG and finds its window. The
# arguments after them go to env, for the program only: variables to set, then a
# command to run the program under (taskset -c 0).
# Sets program_pid and window.
start_program_in() {  # FOLDER LOG [VARIABLE=VALUE...] [COMMAND...]
  (cd "$1" && exec env "${@:3}" "$work/app/tintarium") >"$2" 2>&1 &
  program_pid=$!
  started_pids+=("$program_pid")
  window=$(timeout 20 xdotool search --sync --name '^Tintarium$' | head -n1) || fail "no window titled Tintarium"
  [ -n "$window" ] || fail "no window titled Tintarium"
}

# The processes running the program's executable.
program_processes() {
  local process
  for process in /proc/[0-9]*; do
    [ "$(readlink "$process/exe" 2>/dev/null)" = "$work/app/tintarium" ] && echo "${process#/proc/}"
  done
  true
}

# Whether the program's window is shown; it goes as soon as the program begins to close.
window_visible() {
  xdotool search --onlyvisible --name '^Tintarium$' 2>/dev/null | grep -qx "$window"
}

# Waits up to 10 s for the window to go.
expect_window_gone() {  # WHAT
  for _ in $(seq 100); do window_visible || return 0; sleep 0.1; done
  fail "$1: the window is still shown"
}

# Waits up to 10 s for the program to end; its exit status is in $exit_status.
wait_for_exit() {  # WHAT
  for _ in $(seq 100); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$program_pid" 2>/dev/null && fail "$1: the program did not end"
  exit_status=0
  wait "$program_pid" || exit_status=$?
}

# Takes a screenshot of the window and cuts out the page, which stands centred in the
# window at its whole scale, and scales a headless page to match.
# Sets scale, window_width, window_height; writes shot_page.png and expected.png.
capture_page() {  # EXPECTED_PNG
  import -window "$window" png:"$work/shot.png" 2>/dev/null || return 1
  local size
  size=$(identify -format '%w %h' "$work/shot.png") || return 1
  read -r window_width window_height <<<"$size"
  scale=$(( window_width / 640 < window_height / 480 ? window_width / 640 : window_height / 480 ))
  [ "$scale" -ge 1 ] || return 1
  convert "$work/shot.png" -alpha off -crop "$((640 * scale))x$((480 * scale))+$(( (window_width - 640 * scale) / 2 ))+$(( (window_height - 480 * scale) / 2 ))" +repage "$work/shot_page.png"
  convert "$1" -alpha off -scale "$((100 * scale))%" "$work/expected.png"
}

# Compares the window with a headless page scaled by the window's whole scale.
window_matches() {  # EXPECTED_PNG
  capture_page "$1" || return 1
  local differing
  differing=$(compare -metric AE "$work/shot_page.png" "$work/expected.png" null: 2>&1) || true
  echo "window scale $scale, differing pixels: $differing" >"$work/compare.log"
  [ "$differing" = "0" ]
}

# Fails unless the window comes to show the headless page within 10 s.
expect_window_shows() {  # EXPECTED_PNG WHAT
  for _ in $(seq 20); do
    window_matches "$1" && return 0
    sleep 0.5
  done
  fail "the window does not show $2 as the headless page does ($(cat "$work/compare.log"))"
}

# Saves into a folder that does not exist: the save fails before any error handler is
# armed, so the unhandled-error box comes up.
failing_save() {
  xdotool windowfocus --sync "$window"
  xdotool key F4
  sleep 0.5
  xdotool type --delay 20 'no-such-folder/colours.pal'
  xdotool key Return
}
