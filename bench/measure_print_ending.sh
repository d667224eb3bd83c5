#!/usr/bin/env bash
# The time from the start of the program's end to the end of its process after a
# printout (the editor's menu, then P), under Xvfb, with these print services
# (tests/helpers/test_print_service.cpp, and a private cupsd with a cups-pdf queue as the
# default destination, as in tests/cups_print_test.sh, root only):
# - silent: takes connections and never answers;
# - cupsd: the private cupsd itself, where the page goes out at once;
# - slow: the cupsd behind a service that answers every request 1.5 s late, the body of
#   each answer in two parts half a second apart (as a link that loses a segment);
# - swallow: the cupsd behind a service that takes the job, then swallows the page's
#   document and answers nothing more on that connection.
# The endings: F1 then a key (timed from the key), SIGTERM, and SIGTERM with a second one
# a second later (timed from the second; near 0 when the first has ended it). A run still
# going LIMIT seconds after its ending is killed and counted as LIMIT seconds, and as over
# the limit. Prints the median and the longest time of each ending, the exit statuses and
# how many runs said on stderr that a page was not sent; behind the cupsd, how the jobs
# that the runs made ended there (completed, canceled, or still unfinished 20 s after the
# last run). The helpers come from the first build's folder.
#   bash bench/measure_print_ending.sh [--runs N] [--limit SECONDS] TINTARIUM_BIN [MORE_BUILDS...]
set -euo pipefail
runs=5
limit=20
while [ $# -gt 0 ]; do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    --limit) limit=$2; shift 2 ;;
    *) break ;;
  esac
done
[ $# -ge 1 ] || { sed -n 's/^#   bash/usage: bash/p' "$0" >&2; exit 2; }
helpers=$(dirname "$1")

source "$(dirname "$0")/../tests/lib/window_session.sh" "$1"
names=(tintarium)
for build in "${@:2}"; do
  names+=("build${#names[@]}")
  cp "$build" "$work/app/${names[-1]}"
done
# The cupsd's folder is one the filters, run as the lp user, can reach.
cupsd_dir=$(mktemp -d /tmp/tintarium-bench-cups.XXXXXX)
source "$(dirname "$0")/../tests/lib/private_cupsd.sh" "$cupsd_dir"
pdf_dir=
trap 'stop_private_cupsd
      if [ -n "$pdf_dir" ]; then
        find "$pdf_dir" -maxdepth 1 -name "*.pdf" -newer "$work/start" -print0 | xargs -0 -r rm -f
      fi
      rm -rf "$cupsd_dir"
      cleanup' EXIT
touch "$work/start"

source "$(dirname "$0")/../tests/lib/printout.sh" "$helpers/tintarium-script"

# Starts the build NAME and prints the palette from the editor's menu.
start_and_print() {  # NAME
  (cd "$work/app" && exec env CUPS_SERVER="$program_server" "./$1") >"$work/run.log" 2>&1 &
  program_pid=$!
  started_pids+=("$program_pid")
  window=$(timeout 20 xdotool search --sync --name '^Tintarium$' | head -n1) || fail "no window titled Tintarium"
  print_from_editor
}

# Ends the program one way; sets ended_ms, over (1 when it was killed) and status.
end_and_time() {  # ENDING
  local start
  case $1 in
    F1)
      xdotool key F1
      expect_window_shows "$work/headless/end.png" "the end prompt"
      start=$EPOCHREALTIME
      xdotool key space
      ;;
    TERM)
      start=$EPOCHREALTIME
      kill -TERM "$program_pid"
      ;;
    TERM-TERM)
      kill -TERM "$program_pid"
      sleep 1
      start=$EPOCHREALTIME
      kill -TERM "$program_pid" 2>/dev/null || true  # it may have ended at the first
      ;;
  esac
  for _ in $(seq $(( limit * 100 ))); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.01
  done
  over=0
  if kill -0 "$program_pid" 2>/dev/null; then
    kill -KILL "$program_pid"
    over=1
  fi
  ended_ms=$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%d", (b - a) * 1000 }')
  status=0
  wait "$program_pid" 2>/dev/null || status=$?
}

summary() {  # FILE: one time per line; prints the median and the longest
  sort -n "$1" | awk '{ t[NR] = $1 } END { printf "median %d ms, longest %d ms", t[int((NR + 1) / 2)], t[NR] }'
}

# The jobs that the cupsd holds with an id above FIRST, counted by their state once none
# is unfinished, or 20 s on; the ones still unfinished are then cancelled, so that they
# hold up no later job.
job_outcome() {  # FIRST
  local states
  for _ in $(seq 40); do
    states=$(cupsd_job_states tintarium-pdf | awk -v first="$1" '$1 > first { print $2 }')
    grep -qv -e completed -e canceled -e aborted -e "^$" <<<"$states" || break
    sleep 0.5
  done
  printf 'jobs made: %d completed, %d canceled, %d unfinished' "$(grep -c '^completed' <<<"$states")" \
    "$(grep -c '^canceled' <<<"$states")" "$(grep -cv -e completed -e canceled -e aborted -e '^$' <<<"$states")"
  cancel -a tintarium-pdf 2>/dev/null || true
}

last_job() { cupsd_job_states tintarium-pdf | awk 'END { print $1 + 0 }'; }

measure() {  # SERVICE ENDINGS...
  local service=$1 name ending first
  for name in "${names[@]}"; do
    [ "$with_jobs" = yes ] && first=$(last_job)
    for ending in "${@:2}"; do
      : >"$work/times"
      local statuses="" said=0 killed=0
      for _ in $(seq "$runs"); do
        start_and_print "$name"
        end_and_time "$ending"
        echo "$ended_ms" >>"$work/times"
        killed=$(( killed + over ))
        statuses+="$status "
        if grep -q 'printed page.* not sent' "$work/run.log"; then said=$(( said + 1 )); fi
      done
      printf '%s, %s, %s: %s, %d killed at the limit; statuses %s; "not sent" said in %d of %d\n' "$service" \
        "$name" "$ending" "$(summary "$work/times")" "$killed" "$statuses" "$said" "$runs"
    done
    [ "$with_jobs" = yes ] && echo "$service, $name: $(job_outcome "$first")"
  done
  true
}

# Starts a print service of tests/helpers/test_print_service.cpp; sets program_server.
start_service() {  # MODE [ARGS...]
  rm -f "$work/port"
  "$helpers/test_print_service" "$@" >"$work/port" &
  started_pids+=($!)
  for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.1; done
  program_server="127.0.0.1:$(cat "$work/port")"
}

echo "load average at start: $(cut -d' ' -f1-3 /proc/loadavg)"

# ---- A service that never answers.
mkdir -p "$work/home"
export HOME="$work/home"
unset LPDEST PRINTER
with_jobs=no
start_service silent
measure "silent service" F1 TERM TERM-TERM

# ---- A private cupsd that takes the page, then the same behind a slow service and
# behind one that swallows the document.
if [ "$(id -u)" != 0 ] || ! command -v cupsd >/dev/null || ! command -v ipptool >/dev/null ||
  [ ! -x /usr/lib/cups/backend/cups-pdf ]; then
  echo "cupsd: not measured (needs root, cupsd, ipptool and printer-driver-cups-pdf)"
  exit 0
fi
ppd=$(ls /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd /usr/share/ppd/cups-pdf/*.ppd 2>/dev/null | head -n 1)
pdf_dir=$(cups_pdf_folder)
start_private_cupsd || exit 1
lpadmin -p tintarium-pdf -E -v cups-pdf:/ -P "$ppd" 2>/dev/null
lpadmin -d tintarium-pdf
with_jobs=yes
program_server=$CUPS_SERVER
measure "cupsd" F1 TERM
start_service slow 1.5 "$cupsd_dir/cups.sock" 0.5
measure "slow service" F1 TERM
start_service swallow "$cupsd_dir/cups.sock"
measure "swallowing service" F1
