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
# no session bus can be started, which is none of this program's doing.
printf 'leak:libdbus-1.so\n' >"$work/lsan.supp"
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$work/lsan.supp"

mkdir -p "$work/app"
cp "$1" "$work/app/tintarium"
