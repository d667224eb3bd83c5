#!/usr/bin/env bash
# The time from the start of the program's end to the end of its process after a
# printout (the editor's menu, then P), under Xvfb, with two print services:
# - one that takes connections and never answers (tests/helpers/silent_print_service);
# - a private cupsd with a cups-pdf queue as the default destination, as in
#   tests/cups_print_test.sh (root only), where the page goes out: the jobs completed
#   are counted.
# The endings: F1 then a key (timed from the key), SIGTERM, and SIGTERM with a second
# one a second later (timed from the second; near 0 when the first has ended it). A run still going LIMIT seconds after its
# ending is killed and counted as LIMIT seconds, and as over the limit. Prints the median and the longest time
# of each ending, the exit statuses and how many runs said on stderr that a page was not
# sent. The helpers come from the first build's folder.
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
  (cd "$work/app" && exec "./$1") >"$work/run.log" 2>&1 &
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

measure() {  # SERVICE
  local name ending
  for name in "${names[@]}"; do
    for ending in F1 TERM TERM-TERM; do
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
      printf '%s, %s, %s: %s, %d killed at the limit; statuses %s; "not sent" said in %d of %d\n' "$1" "$name" \
        "$ending" "$(summary "$work/times")" "$killed" "$statuses" "$said" "$runs"
    done
  done
}

echo "load average at start: $(cut -d' ' -f1-3 /proc/loadavg)"

# ---- A service that never answers.
"$helpers/silent_print_service" >"$work/port" &
started_pids+=($!)
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.1; done
mkdir -p "$work/home"
unset LPDEST PRINTER
CUPS_SERVER="127.0.0.1:$(cat "$work/port")" HOME="$work/home" measure "silent service"

# ---- A private cupsd that takes the page.
if [ "$(id -u)" != 0 ] || ! command -v cupsd >/dev/null || [ ! -x /usr/lib/cups/backend/cups-pdf ]; then
  echo "cupsd: not measured (needs root, cupsd and printer-driver-cups-pdf)"
  exit 0
fi
ppd=$(ls /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd /usr/share/ppd/cups-pdf/*.ppd 2>/dev/null | head -n 1)
pdf_dir=$(cups_pdf_folder)
start_private_cupsd || exit 1
lpadmin -p tintarium-pdf -E -v cups-pdf:/ -P "$ppd" 2>/dev/null
lpadmin -d tintarium-pdf
measure "cupsd"
for _ in $(seq 60); do [ -z "$(lpstat -o 2>/dev/null)" ] && break; sleep 1; done
echo "cupsd: $(lpstat -W completed -o 2>/dev/null | grep -c '^tintarium-pdf-') jobs completed of" \
  "$(( runs * 3 * ${#names[@]} ))"
