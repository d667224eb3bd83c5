#!/usr/bin/env bash
# Time from exec to the first frame of the window program under Xvfb, beside a bare
# SDL2 window of the same size (tintarium_sdl_floor, the floor), launched in
# alternating pairs (the floor first in odd pairs). Prints the medians of the whole time
# and of its phases, as both programs trace them under TINTARIUM_TRACE_FIRST_FRAME:
#   exec to main               the program loaded, its libraries linked and set up;
#   main to SDL start          what the program does before it starts the video;
#   SDL start                  SDL_Init of the video (the display, its input method);
#   window to first present    the window opened, the first frame drawn and presented;
# and the peak memory of each a second after its first frame.
#   bash bench/measure_first_frame.sh TINTARIUM_BIN [FLOOR_BIN] [PAIRS]
set -euo pipefail
tintarium_bin=$1
floor_bin=${2:-$(dirname "$tintarium_bin")/tintarium_sdl_floor}
pairs=${3:-31}

[ -x "$floor_bin" ] || { echo "no floor program at $floor_bin (build the tintarium_sdl_floor target)" >&2; exit 2; }
source "$(dirname "$0")/../tests/lib/window_session.sh" "$tintarium_bin"
cp "$floor_bin" "$work/app/floor"

echo "load average at start: $(cut -d' ' -f1-3 /proc/loadavg)"

# Starts a program, notes the moment of its exec on the wall clock, waits for its first
# frame and a second more, and stops it. Appends a line to FIGURES: the whole time, the
# four phases in milliseconds, and the peak memory in MB.
launch() {  # FIGURES COMMAND...
  local figures=$1 log=$work/first.log pid line exec_at presented main_at phases peak
  shift
  (cd "$work/app" && echo "exec at $EPOCHREALTIME" >&2 && TINTARIUM_TRACE_FIRST_FRAME=1 exec "$@") 2>"$log" &
  pid=$!
  started_pids+=("$pid")
  for _ in $(seq 200); do grep -q "^first frame" "$log" && break; sleep 0.05; done
  sleep 1
  peak=$(awk '/^VmHWM/ { printf "%.1f", $2 / 1024 }' "/proc/$pid/status")
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  exec_at=$(sed -n 's/^exec at \([0-9.]*\)$/\1/p' "$log")
  line=$(grep "^first frame" "$log") || fail "no first frame from $*"
  read -r presented main_at phases < <(sed -n \
    's/^first frame presented at \([0-9.]*\); main at \([0-9.]*\); main to SDL start \([0-9.]*\) ms, SDL start \([0-9.]*\) ms, window to first present \([0-9.]*\) ms$/\1 \2 \3 \4 \5/p' \
    <<<"$line")
  [ -n "$phases" ] || fail "a first-frame trace not understood: $line"
  echo "$(echo "($presented - $exec_at) * 1000" | bc -l) $(echo "($main_at - $exec_at) * 1000" | bc -l) $phases $peak" \
    >>"$figures"
}

# The window program's own size, which the floor takes too.
(cd "$work/app" && exec ./tintarium) 2>/dev/null &
probe=$!
started_pids+=("$probe")
window=$(timeout 20 xdotool search --sync --name '^Tintarium$' | head -n1)
size=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: \([0-9]*x[0-9]*\).*/\1/p')
kill -TERM "$probe"
wait "$probe" 2>/dev/null || true

: >"$work/tintarium.figures"
: >"$work/floor.figures"
for pair in $(seq "$pairs"); do
  for which in $( [ $((pair % 2)) = 1 ] && echo "floor tintarium" || echo "tintarium floor"); do
    if [ "$which" = floor ]; then
      launch "$work/floor.figures" ./floor --size "$size"
    else
      launch "$work/tintarium.figures" ./tintarium
    fi
    sleep 0.3
  done
done

# The median of each column of a figures file, on one line.
medians() {  # FIGURES
  local column
  for column in 1 2 3 4 5 6; do
    cut -d' ' -f"$column" "$1" | sort -g | awk '{ v[NR] = $1 } END { printf "%s ", v[int((NR + 1) / 2)] }'
  done
}
read -r t_total t_exec t_main t_sdl t_window t_peak <<<"$(medians "$work/tintarium.figures")"
read -r f_total f_exec f_main f_sdl f_window f_peak <<<"$(medians "$work/floor.figures")"
printf 'first frame after exec, medians of %d alternating pairs, window %s:\n' "$pairs" "$size"
printf '  %-26s %10s %10s\n' "" tintarium floor
row() { printf '  %-26s %7.2f ms %7.2f ms\n' "$1" "$2" "$3"; }
row "exec to main" "$t_exec" "$f_exec"
row "main to SDL start" "$t_main" "$f_main"
row "SDL start" "$t_sdl" "$f_sdl"
row "window to first present" "$t_window" "$f_window"
row "first frame" "$t_total" "$f_total"
printf '  %-26s %7.1f MB %7.1f MB\n' "peak memory" "$t_peak" "$f_peak"
printf 'ratio of the first frames: %.3f\n' "$(echo "$t_total / $f_total" | bc -l)"
echo "load average at end: $(cut -d' ' -f1-3 /proc/loadavg)"
