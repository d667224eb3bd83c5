#!/usr/bin/env bash
# Time from exec to the first frame of the window program under Xvfb, beside a bare
# SDL2 window of the same size (tintarium_sdl_floor, the floor). Each round launches the
# floor and every build given once, in an order that turns by one from round to round
# (with one build: alternating pairs, the floor first in odd pairs). Prints the medians
# of the whole time and of its phases, as the programs trace them under
# TINTARIUM_TRACE_FIRST_FRAME:
#   exec to main               the program loaded, its libraries linked and set up;
#   main to SDL start          what the program does before it starts the video;
#   SDL start                  SDL_Init of the video (the display, its input method);
#   window to first present    the window opened, the first frame drawn and presented;
# the processor time of the main thread from exec to the first frame, steadier than the
# times on a busy machine; the peak memory of each a second after its first frame, each build's ratio to the
# floor, and the median of how much later than the floor's its first frame came in the
# same round.
# More builds (an earlier one, a trial) are measured in the same rounds.
#   bash bench/measure_first_frame.sh [--rounds N] [--floor FLOOR_BIN] TINTARIUM_BIN [MORE_BUILDS...]
set -euo pipefail
rounds=31
floor_bin=
while [ $# -gt 0 ]; do
  case $1 in
    --rounds) rounds=$2; shift 2 ;;
    --floor) floor_bin=$2; shift 2 ;;
    *) break ;;
  esac
done
[ $# -ge 1 ] || { sed -n 's/^#   bash/usage: bash/p' "$0" >&2; exit 2; }
floor_bin=${floor_bin:-$(dirname "$1")/tintarium_sdl_floor}
[ -x "$floor_bin" ] || { echo "no floor program at $floor_bin (build the tintarium_sdl_floor target)" >&2; exit 2; }

source "$(dirname "$0")/../tests/lib/window_session.sh" "$1"
# Every program runs from the same folder, under its own name there.
names=(floor)
cp "$floor_bin" "$work/app/floor"
names+=(tintarium)
for build in "${@:2}"; do
  names+=("build${#names[@]}")
  cp "$build" "$work/app/${names[-1]}"
done

echo "load average at start: $(cut -d' ' -f1-3 /proc/loadavg)"

# Starts a program, notes the moment of its exec on the wall clock, waits for its first
# frame and a second more, and stops it. Appends a line to its figures: the whole time,
# the four phases and the main thread's processor time in milliseconds, and the peak
# memory in MB.
launch() {  # NAME ARGUMENTS...
  local name=$1 log=$work/first.log pid line exec_at presented main_at phases peak
  shift
  (cd "$work/app" && echo "exec at $EPOCHREALTIME" >&2 && TINTARIUM_TRACE_FIRST_FRAME=1 exec "./$name" "$@") 2>"$log" &
  pid=$!
  started_pids+=("$pid")
  for _ in $(seq 200); do grep -q "^first frame" "$log" && break; sleep 0.05; done
  sleep 1
  peak=$(awk '/^VmHWM/ { printf "%.1f", $2 / 1024 }' "/proc/$pid/status")
  kill -TERM "$pid" 2>/dev/null || true
  # A program that has not ended 5 s after SIGTERM is killed, and said so.
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  if kill -0 "$pid" 2>/dev/null; then
    echo "$name did not end within 5 s of SIGTERM; killed" >&2
    kill -KILL "$pid" 2>/dev/null || true
  fi
  wait "$pid" 2>/dev/null || true
  exec_at=$(sed -n 's/^exec at \([0-9.]*\)$/\1/p' "$log")
  line=$(grep "^first frame" "$log") || fail "no first frame from $name"
  read -r presented main_at phases < <(sed -n \
    's/^first frame presented at \([0-9.]*\); main at \([0-9.]*\); main to SDL start \([0-9.]*\) ms, SDL start \([0-9.]*\) ms, window to first present \([0-9.]*\) ms; main thread.s processor time \([0-9.]*\) ms$/\1 \2 \3 \4 \5 \6/p' \
    <<<"$line")
  [ -n "$phases" ] || fail "a first-frame trace not understood: $line"
  echo "$(echo "($presented - $exec_at) * 1000" | bc -l) $(echo "($main_at - $exec_at) * 1000" | bc -l) $phases $peak" \
    >>"$work/$name.figures"
}

# The window program's own size, which the floor takes too.
(cd "$work/app" && exec ./tintarium) 2>/dev/null &
probe=$!
started_pids+=("$probe")
window=$(timeout 20 xdotool search --sync --name '^Tintarium$' | head -n1)
size=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: \([0-9]*x[0-9]*\).*/\1/p')
kill -TERM "$probe"
wait "$probe" 2>/dev/null || true

for round in $(seq 0 $((rounds - 1))); do
  for turn in $(seq 0 $((${#names[@]} - 1))); do
    name=${names[$(( (round + turn) % ${#names[@]} ))]}
    if [ "$name" = floor ]; then launch floor --size "$size"; else launch "$name"; fi
    sleep 0.3
  done
done

# The medians of the columns of a program's figures, on one line.
medians() {  # NAME
  local column
  for column in 1 2 3 4 5 6 7; do
    cut -d' ' -f"$column" "$work/$1.figures" | sort -g | awk '{ v[NR] = $1 } END { printf "%s ", v[int((NR + 1) / 2)] }'
  done
}
declare -A median
for name in "${names[@]}"; do
  read -r "median[$name,total]" "median[$name,exec]" "median[$name,main]" "median[$name,sdl]" \
    "median[$name,window]" "median[$name,processor]" "median[$name,peak]" <<<"$(medians "$name")"
done

printf 'first frame after exec, medians of %d rounds, window %s:\n' "$rounds" "$size"
printf '  %-24s' ""; printf '%12s' "${names[@]}"; echo
builds=("$1" "${@:2}")
for index in $(seq 1 $((${#names[@]} - 1))); do echo "  (${names[$index]}: ${builds[$((index - 1))]})"; done
row() {  # TITLE KEY UNIT
  printf '  %-24s' "$1"
  for name in "${names[@]}"; do printf '%9.2f %-2s' "${median[$name,$2]}" "$3"; done
  echo
}
row "exec to main" exec ms
row "main to SDL start" main ms
row "SDL start" sdl ms
row "window to first present" window ms
row "first frame" total ms
row "processor time, main" processor ms
row "peak memory" peak MB
printf '  %-24s%12s' "ratio to the floor" ""
for name in "${names[@]:1}"; do printf '%12.3f' "$(echo "${median[$name,total]} / ${median[floor,total]}" | bc -l)"; done
echo
# Steadier on a machine whose speed drifts: the difference within each round.
printf '  %-24s%12s' "later than the floor" ""
for name in "${names[@]:1}"; do
  printf '%9.2f ms' "$(awk 'NR == FNR { floor[FNR] = $1; next } { print $1 - floor[FNR] }' \
    "$work/floor.figures" "$work/$name.figures" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')"
done
echo
echo "load average at end: $(cut -d' ' -f1-3 /proc/loadavg)"
