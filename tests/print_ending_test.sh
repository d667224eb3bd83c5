#!/usr/bin/env bash
# The real program in its window, after a printout, with a print service that takes
# connections and never answers (tests/helpers/silent_print_service.cpp, reached through
# CUPS_SERVER). The page printed goes to the service at the end of the run (or after ten
# idle seconds), where it waits in vain.
# - F1 and a key, SIGTERM, SIGINT and a close request each end the program within a few
#   seconds with status 0, and stderr says in one line that the page was not sent.
# - With the page sent during the run, the window still answers keys.
# - A second termination signal during the wait for the printer, or a first one after F1
#   and a key, ends the program at once, without waiting for the printer to give up.
# - Three SIGTERMs a second apart: the program has ended before the third.
# - No process of the program is left behind.
#   bash tests/print_ending_test.sh TINTARIUM_BIN SCRIPT_BIN BUILD_DIR
set -euo pipefail
tintarium_bin=$1
script_bin=$2
close_request=$3/window_close_request
silent_service=$3/silent_print_service

source "$(dirname "$0")/lib/window_session.sh" "$tintarium_bin"
# A program held up at its end may take no SIGTERM: what is left of it is killed first.
trap 'for pid in $(program_processes); do kill -KILL "$pid" 2>/dev/null || true; done; cleanup' EXIT

"$silent_service" >"$work/port" 2>"$work/service.log" &
started_pids+=($!)
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.1; done
[ -s "$work/port" ] || fail "the silent print service did not start"
# The program asks this service only: no server, default printer or options of the
# machine's own.
export CUPS_SERVER="127.0.0.1:$(cat "$work/port")"
mkdir -p "$work/home"
export HOME="$work/home"
unset LPDEST PRINTER

source "$(dirname "$0")/lib/printout.sh" "$script_bin"

# Starts the program and prints the palette from the editor's menu.
start_and_print() {  # LOG
  start_program_in "$work/app" "$1"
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

expect_clean_end() {  # WHAT LOG REASON
  wait_for_exit "$1"
  [ "$exit_status" = 0 ] || fail "exit status $exit_status after $1"
  local left
  left=$(program_processes)
  [ -z "$left" ] || fail "processes of the program left after $1: $left"
  grep -qx "tintarium: 1 printed page was not sent: $3" "$2" ||
    fail "after $1 stderr does not say that the page was not sent ($3)"
  [ "$(grep -c 'not sent' "$2")" = 1 ] || fail "after $1 stderr says more than once that the page was not sent"
}

# ---- One ending each, the printer given up by the program. The limit on the wait (10 s,
# in wait_for_exit) catches a program that waits as long as the service does.
for how in F1 TERM INT close; do
  log="$work/$how.log"
  start_and_print "$log"
  if [ "$how" = close ]; then
    # The page goes out after ten idle seconds and waits at the service; the window
    # still answers a key.
    sleep 12
    xdotool key Up
    expect_window_shows "$work/headless/stepped.png" "a level step while the page waits at the service"
  fi
  begin_ending "$how"
  expect_clean_end "$how after a printout" "$log" "the print service did not answer"
done

# ---- A second signal, or a first one after F1 and a key, ends the wait at once: stderr
# gives the signal as the reason, not the service. The signal is sent once the window has
# gone, so the program is surely closing (and the first signal has been taken, not merged
# with the second), and a second later, as a user would. The limit on the end only
# catches a program that waits for the service.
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
  expect_clean_end "$endings after a printout" "$log" "the program was told to end at once"
done

echo "print ending test passed"
