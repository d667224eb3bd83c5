#!/usr/bin/env bash
# Sends the window program SIGTERM at a random moment of the first 150 ms after it is
# started, RUNS times, under Xvfb, and counts the exit statuses: 0 is a clean end, 143
# the signal's default action. A run still going 10 s after the signal is a hang (it is
# then killed). The moment is counted from the exec: until then the process is the
# script's own subshell.
#   bash bench/measure_early_signals.sh TINTARIUM_BIN [RUNS [LATEST_MS]]
set -euo pipefail
tintarium_bin=$1
runs=${2:-100}
latest_ms=${3:-150}

source "$(dirname "$0")/../tests/lib/window_session.sh" "$tintarium_bin"

# Pauses are reads that time out on a pipe nobody writes to: no process is started.
mkfifo "$work/never"
exec {never}<>"$work/never"
pause_ms() { read -r -t "$(printf '%d.%03d' $(( $1 / 1000 )) $(( $1 % 1000 )))" -u "$never" _ || true; }

declare -A count=() earliest=() latest=()
hangs=0
for run in $(seq "$runs"); do
  moment_ms=$(( RANDOM % (latest_ms + 1) ))
  (trap - EXIT && cd "$work/app" && exec ./tintarium) >"$work/run.log" 2>&1 &
  pid=$!
  started_pids+=("$pid")
  until [ "/proc/$pid/exe" -ef "$work/app/tintarium" ] || ! kill -0 "$pid" 2>/dev/null; do :; done
  if [ "$moment_ms" -gt 0 ]; then pause_ms "$moment_ms"; fi
  kill -TERM "$pid" 2>/dev/null || true
  for _ in $(seq 1000); do kill -0 "$pid" 2>/dev/null || break; pause_ms 10; done
  if kill -0 "$pid" 2>/dev/null; then
    hangs=$(( hangs + 1 ))
    echo "run $run: SIGTERM after $moment_ms ms hung" >&2
    kill -KILL "$pid" 2>/dev/null || true
  fi
  status=0
  wait "$pid" 2>/dev/null || status=$?
  count[$status]=$(( ${count[$status]:-0} + 1 ))
  [ -z "${earliest[$status]:-}" ] || [ "$moment_ms" -lt "${earliest[$status]}" ] && earliest[$status]=$moment_ms
  [ -z "${latest[$status]:-}" ] || [ "$moment_ms" -gt "${latest[$status]}" ] && latest[$status]=$moment_ms
done

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%d runs, SIGTERM at 0 to %d ms after the start; %d hangs (killed, status 137)\n' "$runs" "$latest_ms" "$hangs"
for status in $(printf '%s\n' "${!count[@]}" | sort -n); do
  printf '  exit status %s: %d runs, signal sent at %d to %d ms\n' \
    "$status" "${count[$status]}" "${earliest[$status]}" "${latest[$status]}"
done
