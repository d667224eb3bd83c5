#!/usr/bin/env bash
# The real program in its window always ends, however it is told to.
# - With every thread but the main one held right after each wake-up it sends to the
#   main thread (tests/helpers/hold_points.cpp; 0, 40 and 150 ms), SIGTERM, a
#   close request, F1 then a key, and N in the unhandled-error box each end the program
#   with status 0. A main thread that could go back to sleep after the planner's last
#   wake-up is caught asleep there every time.
# - With the main thread held before its wait for window events, after SDL has last
#   looked at them (tests/helpers/hold_points.cpp), SIGTERM and SIGINT sent during the
#   hold end the program with status 0 and leave no process.
# - SIGTERM or SIGINT sent as SDL starts, before the window exists, ends the program
#   with status 0 (tests/helpers/signal_at_sdl_init.cpp).
# - A close request, SIGTERM and SIGINT sent together, and SIGTERM sent every
#   millisecond while the program ends, bring one clean end with status 0 and leave no
#   process.
# - SDL's video starts, and sets the process's locale, while the program has one thread.
# - A window that cannot be opened ends the program with one line and status 1.
# Every wait is for a condition, with a limit that only catches a hang.
#   bash tests/window_ending_test.sh TINTARIUM_BIN SCRIPT_BIN BUILD_DIR
set -euo pipefail
tintarium_bin=$1
script_bin=$2
close_request=$3/window_close_request
hold_library=$(realpath "$3/libhold_points.so")
locale_probe=$(realpath "$3/liblocale_change_probe.so")
no_window=$(realpath "$3/libno_window.so")
signal_at_sdl_init=$(realpath "$3/libsignal_at_sdl_init.so")

source "$(dirname "$0")/lib/window_session.sh" "$tintarium_bin"

# A library preloaded into an instrumented program comes before the sanitizer's runtime.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"

# The pages the window comes to show on the way: the title once it has faded in, the
# save dialog waiting for a name, and the end prompt.
make_headless_pages "$script_bin" '{SNAP title}{F4}{SNAP save}' '{F1}{SNAP end}'

# Starts the program with threads held at the points named (tests/helpers/hold_points.cpp).
start_held() {  # LOG HOLD_VARIABLE=MS...
  start_program_in "$work/app" "$@" LD_PRELOAD="$hold_library"
  if grep -q 'cannot be preloaded' "$1"; then fail "$hold_library was not preloaded"; fi
}

expect_clean_end() {  # WHAT
  wait_for_exit "$1"
  [ "$exit_status" = 0 ] || fail "exit status $exit_status after $1"
  local left
  left=$(program_processes)
  [ -z "$left" ] || fail "processes of the program left after $1: $left"
}

# The unhandled-error box is up once its grey face shows: neither the title nor the
# save dialog has that colour.
box_is_up() {
  import -window "$window" png:"$work/box-shot.png" 2>/dev/null || return 1
  local grey
  grey=$(convert "$work/box-shot.png" -alpha off -fill black +opaque '#AAAAAA' -fill white -opaque '#AAAAAA' \
           -format '%[fx:round(mean*w*h)]' info:) || return 1
  [ "$grey" -ge 2000 ]
}

# Ends the program one way. SIGTERM and the close request come while the title fades
# in; the keys wait for it to have faded in.
end_by() {  # ENDING
  case $1 in
    TERM) kill -TERM "$program_pid" ;;
    close) "$close_request" "$window" || fail "could not send a close request" ;;
    F1)
      expect_window_shows "$work/headless/title.png" "the title"
      xdotool windowfocus --sync "$window"
      xdotool key F1
      expect_window_shows "$work/headless/end.png" "the end prompt"
      xdotool key space
      ;;
    box-no)
      expect_window_shows "$work/headless/title.png" "the title"
      xdotool windowfocus --sync "$window"
      xdotool key F4
      expect_window_shows "$work/headless/save.png" "the save dialog"
      # Into a folder that does not exist: the save fails before any error handler
      # is armed, so the unhandled-error box comes up.
      xdotool type --delay 20 'nofolder/a'
      xdotool key Return
      for _ in $(seq 40); do box_is_up && break; sleep 0.5; done
      box_is_up || fail "no error box after the failing save"
      xdotool key n
      ;;
  esac
}

# ---- Each ending, with the other threads held after their wake-ups.
for hold in 0 40 150; do
  for ending in TERM close F1 box-no; do
    start_held "$work/$ending-$hold.log" HOLD_AFTER_WAKE_UP_MS="$hold"
    end_by "$ending"
    expect_clean_end "$ending with the other threads held $hold ms after each wake-up"
  done
done

# ---- A close request, SIGTERM and SIGINT together.
start_held "$work/together.log"
"$close_request" "$window" || fail "could not send a close request"
kill -TERM "$program_pid"
kill -INT "$program_pid"
expect_clean_end "a close request, SIGTERM and SIGINT together"

# ---- SIGTERM every millisecond while the program ends, also after SDL has quit. The
# pause is a read that times out on a pipe nobody writes to: no process is started.
mkfifo "$work/never"
exec {never}<>"$work/never"
start_held "$work/again.log" HOLD_AFTER_SDL_QUIT_MS=300
for _ in $(seq 20000); do
  kill -TERM "$program_pid" 2>/dev/null || break
  read -r -t 0.001 -u "$never" _ || true
done
expect_clean_end "SIGTERM sent every millisecond"

# ---- SIGTERM or SIGINT while the main thread is held before its wait for window
# events: SDL has last looked at its events, the wait has not begun. Once the title
# has faded in, the program waits for a key and nothing wakes it: one message that asks
# for nothing wakes the main thread, which is held on its way back to sleep.
mkdir -p "$work/gate"
for signal in TERM INT; do
  rm -f "$work/gate/held"
  start_held "$work/held-wait-$signal.log" HOLD_BEFORE_EVENT_WAIT_DIR="$work/gate"
  expect_window_shows "$work/headless/title.png" "the title"
  : >"$work/gate/arm"
  "$close_request" --unknown "$window" || fail "could not send a message"
  for _ in $(seq 100); do [ -e "$work/gate/held" ] && break; sleep 0.1; done
  [ -e "$work/gate/held" ] || fail "the main thread was never held before its wait for window events"
  kill -"$signal" "$program_pid"
  : >"$work/gate/release"
  expect_clean_end "SIG$signal with the main thread held before its wait for window events"
done

# ---- SIGTERM or SIGINT sent as SDL starts, before the window exists.
for signal in TERM INT; do
  status=0
  (cd "$work/app" && timeout 20 env LD_PRELOAD="$signal_at_sdl_init" SIGNAL_AT_SDL_INIT="$signal" ./tintarium) \
    >"$work/at-sdl-init-$signal.log" 2>&1 || status=$?
  [ "$status" = 0 ] || fail "exit status $status after SIG$signal sent as SDL started"
  left=$(program_processes)
  [ -z "$left" ] || fail "processes of the program left after SIG$signal sent as SDL started: $left"
done

# ---- The locale is set only while the program has one thread.
start_program_in "$work/app" "$work/locale.log" LD_PRELOAD="$locale_probe"
kill -TERM "$program_pid"
expect_clean_end "SIGTERM with the locale probe"
grep -q 'locale set, threads:' "$work/locale.log" || fail "the locale probe saw no locale set"
if grep 'locale set, threads:' "$work/locale.log" | grep -qv 'threads: 1$'; then
  fail "the locale was set while other threads ran: $(grep 'locale set, threads:' "$work/locale.log" | tr '\n' ' ')"
fi

# ---- No window: the planner, already started, is asked to end; the wake-ups it sends
# meanwhile go nowhere.
status=0
(cd "$work/app" && timeout 20 env LD_PRELOAD="$no_window:$hold_library" HOLD_AFTER_WAKE_UP_MS=40 ./tintarium) \
  >"$work/no-window.log" 2>&1 || status=$?
[ "$status" = 1 ] || fail "exit status $status when the window cannot be opened"
[ "$(cat "$work/no-window.log")" = "tintarium: cannot open the window: refused by the test" ] ||
  fail "when the window cannot be opened the program said: $(cat "$work/no-window.log")"

echo "window ending test passed"
