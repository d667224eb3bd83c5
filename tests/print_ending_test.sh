#!/usr/bin/env bash
# The real program in its window, ended after a printout, with print services that do not
# answer as they should (tests/helpers/test_print_service.cpp, reached through
# CUPS_SERVER). The page printed goes to the service at the end of the run (or after ten
# idle seconds).
# - A service that never answers: F1 and a key, SIGTERM, SIGINT and a close request each
#   end the program with status 0, and stderr says in one line that the page was not
#   sent, as the service did not answer. With the page sent during the run, the window
#   still answers keys.
# - A second termination signal during the wait for the printer, or a first one after F1
#   and a key, ends the program at once, without waiting for the printer to give up:
#   stderr gives the signal as the reason. Three SIGTERMs a second apart: the program has
#   ended before the third.
# - A service that answers every request 1.5 s late (passed on to a private cupsd), the
#   body of each answer in two parts half a second apart, as a link that loses a segment
#   now and then: F1 and a key at once after the printout, and the job completes in the
#   queue; status 0 and no line.
# - A service that takes the job and then swallows the page's document, answering nothing
#   more on that connection: status 0, the line, and no job of the program left in the
#   queue a few seconds after the end (cancelled on a connection of its own).
# - No process of the program is left behind.
# The rows run side by side, each with a display of its own, as most of them wait out the
# printer's limits. The limits on each wait only catch a program that waits as long as
# the service does, or hangs.
#   bash tests/print_ending_test.sh TINTARIUM_BIN SCRIPT_BIN BUILD_DIR [ROW]
set -euo pipefail

rows=(close second-signals slow swallow F1 TERM INT)

if [ $# = 3 ]; then
  results=$(mktemp -d)
  trap 'rm -rf "$results"' EXIT
  pids=()
  for row in "${rows[@]}"; do
    bash "$0" "$@" "$row" >"$results/$row" 2>&1 &
    pids+=($!)
    # Each row's start and printout is the busy part: they come one after another.
    sleep 2
  done
  passed=0 failed=0 skipped=0
  for i in "${!rows[@]}"; do
    if ! wait "${pids[$i]}"; then
      failed=$((failed + 1))
      echo "--- row ${rows[$i]} failed:"
      cat "$results/${rows[$i]}"
    elif grep -q '^skipped: ' "$results/${rows[$i]}"; then
      skipped=$((skipped + 1))
      echo "row ${rows[$i]} $(grep '^skipped: ' "$results/${rows[$i]}")"
    else
      passed=$((passed + 1))
    fi
  done
  echo "$passed passed, $failed failed, $skipped skipped"
  [ "$failed" = 0 ]
  exit
fi

tintarium_bin=$1
script_bin=$2
close_request=$3/window_close_request
print_service=$3/test_print_service
row=$4

# The rows with a private cupsd need root, cupsd and lpadmin.
with_cupsd=no
case $row in
  slow | swallow)
    with_cupsd=yes
    [ "$(id -u)" = 0 ] || { echo "skipped: a private cupsd needs root"; exit 0; }
    for tool in cupsd lpadmin ipptool; do
      command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 0; }
    done
    ;;
esac

source "$(dirname "$0")/lib/window_session.sh" "$tintarium_bin"
if [ "$with_cupsd" = yes ]; then
  # The cupsd's folder is one that its helpers, run as another user, can reach.
  cupsd_dir=$(mktemp -d /tmp/tintarium-print-ending.XXXXXX)
  source "$(dirname "$0")/lib/private_cupsd.sh" "$cupsd_dir"
fi
# A program held up at its end may take no SIGTERM: what is left of it is killed first.
trap 'for pid in $(program_processes); do kill -KILL "$pid" 2>/dev/null || true; done
      if [ "$with_cupsd" = yes ]; then stop_private_cupsd; rm -rf "$cupsd_dir"; fi
      cleanup' EXIT

# Starts the print service in MODE, with its arguments; sets service_port.
start_print_service() {  # MODE [ARGS...]
  "$print_service" "$@" >"$work/port" 2>"$work/service.log" &
  started_pids+=($!)
  for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.1; done
  [ -s "$work/port" ] || fail "the print service did not start"
  service_port=$(cat "$work/port")
}

if [ "$with_cupsd" = yes ]; then
  start_private_cupsd >"$work/cupsd.log" 2>&1 || fail "the private cupsd did not start"
  # A queue whose jobs complete as soon as their document is in, as the default.
  lpadmin -p tintarium -E -v file:///dev/null >"$work/lpadmin.log" 2>&1 || fail "lpadmin could not add the queue"
  lpadmin -d tintarium >>"$work/lpadmin.log" 2>&1 || fail "lpadmin could not make the queue the default"
  case $row in
    slow) start_print_service slow 1.5 "$cupsd_dir/cups.sock" 0.5 ;;
    swallow) start_print_service swallow "$cupsd_dir/cups.sock" ;;
  esac
  # The script's own look at the queue asks the cupsd; the program asks the service in
  # front of it.
  program_env=("CUPS_SERVER=127.0.0.1:$service_port")
else
  start_print_service silent
  # The program asks this service only: no server, default printer or options of the
  # machine's own.
  export CUPS_SERVER="127.0.0.1:$service_port"
  mkdir -p "$work/home"
  export HOME="$work/home"
  unset LPDEST PRINTER
  program_env=()
fi

source "$(dirname "$0")/lib/printout.sh" "$script_bin"

# Starts the program and prints the palette from the editor's menu.
start_and_print() {  # LOG
  start_program_in "$work/app" "$1" "${program_env[@]}"
  print_from_editor
}

# Begins the program's end one way: a signal, a close request, or F1 and a key.
begin_ending() {  # HOW
  case $1 in
    TERM | INT) kill -"$1" "$program_pid" ;;
    close) "$close_request" "$window" || fail "could not send a close request" ;;
    F1)
      xdotool key F1
      expect_window_shows "$work/headless/end.png" "the end prompt"
      xdotool key space
      ;;
  esac
}

# True once the program has ended, within SECONDS.
ends_within() {  # SECONDS
  for _ in $(seq "$(( $1 * 20 ))"); do
    kill -0 "$program_pid" 2>/dev/null || return 0
    sleep 0.05
  done
  ! kill -0 "$program_pid" 2>/dev/null
}

# The program ends within SECONDS with status 0 and leaves no process.
expect_clean_end() {  # WHAT SECONDS
  ends_within "$2" || fail "$1: the program did not end"
  exit_status=0
  wait "$program_pid" || exit_status=$?
  [ "$exit_status" = 0 ] || fail "exit status $exit_status after $1"
  local left
  left=$(program_processes)
  [ -z "$left" ] || fail "processes of the program left after $1: $left"
}

expect_not_sent() {  # WHAT LOG REASON
  grep -qx "tintarium: 1 printed page was not sent: $3" "$2" ||
    fail "after $1 stderr does not say that the page was not sent ($3)"
  [ "$(grep -c "not sent" "$2")" = 1 ] || fail "after $1 stderr says more than once that the page was not sent"
}

silence="the print service did not answer for 10 seconds"
at_once="the program was told to end at once"

case $row in
  # ---- One ending each, the printer given up after ten silent seconds. The limit on the
  # end catches a program that waits as long as the service does.
  F1 | TERM | INT | close)
    log="$work/$row.log"
    start_and_print "$log"
    if [ "$row" = close ]; then
      # The page goes out after ten idle seconds and waits at the service; the window
      # still answers a key.
      sleep 12
      xdotool key Up
      expect_window_shows "$work/headless/stepped.png" "a level step while the page waits at the service"
    fi
    begin_ending "$row"
    expect_clean_end "$row after a printout" 40
    expect_not_sent "$row after a printout" "$log" "$silence"
    ;;

  # ---- A second signal, or a first one after F1 and a key, ends the wait at once:
  # stderr gives the signal as the reason, not the service. The signal is sent once the
  # window has gone, so the program is surely closing (and the first signal has been
  # taken, not merged with the second), and a second later, as a user would. The limit
  # on the end only catches a program that waits for the service.
  second-signals)
    for endings in "TERM TERM TERM" "INT INT" "F1 INT"; do
      read -r -a steps <<<"$endings"
      log="$work/${endings// /-}.log"
      start_and_print "$log"
      begin_ending "${steps[0]}"
      expect_window_gone "$endings"
      sleep 1
      kill -"${steps[1]}" "$program_pid"
      ends_within 5 || fail "$endings: the program did not end after the second step"
      if [ "${#steps[@]}" = 3 ]; then
        sleep 1
        kill -"${steps[2]}" "$program_pid" 2>/dev/null || true
      fi
      expect_clean_end "$endings after a printout" 5
      expect_not_sent "$endings after a printout" "$log" "$at_once"
    done
    ;;

  # ---- A slow service takes the page sent at the end, its answers cut in two: the
  # program waits for it, within its own limit of a minute, and for the rest of each
  # answer.
  slow)
    log="$work/slow.log"
    start_and_print "$log"
    begin_ending F1
    expect_clean_end "F1 with a slow service" 90
    if grep -q 'not sent' "$log"; then fail "with a slow service stderr says a page was not sent"; fi
    for _ in $(seq 60); do [ "$(cupsd_job_states tintarium)" = "1 completed" ] && break; sleep 0.5; done
    [ "$(cupsd_job_states tintarium)" = "1 completed" ] ||
      fail "with a slow service the queue does not hold one completed job: $(cupsd_job_states tintarium | tr '\n' ' ')"
    ;;

  # ---- A service that swallows the document: the page is given up, and its job is
  # cancelled.
  swallow)
    log="$work/swallow.log"
    start_and_print "$log"
    begin_ending F1
    expect_clean_end "F1 with a service that swallows the document" 40
    expect_not_sent "F1 with a service that swallows the document" "$log" "$silence"
    for _ in $(seq 50); do [ "$(cupsd_job_states tintarium)" = "1 canceled" ] && break; sleep 0.1; done
    [ "$(cupsd_job_states tintarium)" = "1 canceled" ] ||
      fail "the job made for the page swallowed is not cancelled a few seconds after the end: $(cupsd_job_states tintarium | tr '\n' ' ')"
    ;;

  *) fail "no row $row" ;;
esac

echo "print ending row $row passed"
