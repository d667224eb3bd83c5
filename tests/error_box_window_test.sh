#!/usr/bin/env bash
# The unhandled-error box in the real window under Xvfb. A save into a folder that does
# not exist fails before any error handler is armed: the box comes up over the title
# page, centred, with the page around it unchanged, also in a resized window; a key storm
# does nothing to it and reaches nobody; every key and click that means Yes brings the next box, until the page
# shows again exactly as the headless runner draws it; N ends the program with status 0.
# A close request, SIGTERM and SIGINT with a box up end the program with status 0 and
# leave no process of it behind.
#   bash tests/error_box_window_test.sh TINTARIUM_BIN SCRIPT_BIN BUILD_DIR
set -euo pipefail
tintarium_bin=$1
script_bin=$2
close_request=$3/window_close_request

source "$(dirname "$0")/lib/window_session.sh" "$tintarium_bin"

# The page under the box: the dialog has put the title back before the file fails.
make_headless_pages "$script_bin" '{SNAP title}'
# The failing save brings one box for the opening and one for each of the 14 records.
make_headless_pages "$script_bin" "{F4}no-such-folder/colours.pal{ENTER}$(printf '{YES}%.0s' $(seq 20))"
box_count=$(grep -c ' box yes$' "$work/headless/events.log")
[ "$box_count" = 15 ] || fail "the headless save brought $box_count boxes, not 15"

# The area in which the window differs from the headless page, in page pixels
# (box_x, box_y, box_width, box_height); false when it differs nowhere.
find_box() {  # EXPECTED_PNG
  capture_page "$1" || return 1
  local area
  area=$(convert "$work/shot_page.png" "$work/expected.png" -compose difference -composite -threshold 0 \
           -format '%@' info: 2>/dev/null) || return 1
  [[ "$area" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
  box_width=$(( BASH_REMATCH[1] / scale )); box_height=$(( BASH_REMATCH[2] / scale ))
  box_x=$(( BASH_REMATCH[3] / scale )); box_y=$(( BASH_REMATCH[4] / scale ))
  echo "window scale $scale, differing area $box_width x $box_height at ($box_x, $box_y)" >"$work/compare.log"
  [ "$box_width" -gt 0 ] && [ "$box_height" -gt 0 ]
}

# Fails unless the window comes to show a box centred over the headless page, with
# every pixel outside it as the page has it; a box smaller than the page by a margin.
expect_box_over() {  # EXPECTED_PNG WHAT
  for _ in $(seq 20); do
    if find_box "$1"; then
      local right=$(( 640 - box_x - box_width )) bottom=$(( 480 - box_y - box_height ))
      if (( box_x >= 16 && box_y >= 16 && right >= 16 && bottom >= 16 &&
            box_width >= 180 && box_height >= 140 &&
            (box_x - right) ** 2 <= 4 && (box_y - bottom) ** 2 <= 4 )); then
        return 0
      fi
    fi
    sleep 0.5
  done
  fail "$2: no box centred over the page ($(cat "$work/compare.log"))"
}

# Clicks a point of the page, given in page pixels.
click_page() {  # X Y
  xdotool mousemove --window "$window" --sync \
    $(( (window_width - 640 * scale) / 2 + $1 * scale + scale / 2 )) \
    $(( (window_height - 480 * scale) / 2 + $2 * scale + scale / 2 ))
  xdotool click 1
}

# ---- The box over the page; a storm of keys that neither answer nor press does nothing.
start_program_in "$work/app" "$work/box.log"
sleep 3.5  # the title fades in
failing_save
expect_box_over "$work/headless/title.png" "first failing save"
xdotool type --delay 10 'abcdefghijklmopqrstuvwxz0123456789ABCDEFGHIJKLMOPQRSTUVWXZ!@#$%^&*()_+-=[]{};:,./<>?|~'
xdotool key --delay 10 Escape F1 F2 F4 F5 Up Down Home End Page_Up Page_Down Insert Delete BackSpace \
  ctrl+y alt+n KP_8 KP_2 Escape F1
sleep 0.5
expect_box_over "$work/headless/title.png" "after the key storm"
kill -0 "$program_pid" 2>/dev/null || fail "the key storm ended the program"
# The window goes on presenting while the box is up: resized, it shows page and box at
# the new scale.
xdotool windowsize --sync "$window" 700 540
expect_box_over "$work/headless/title.png" "in the resized window"
[ "$scale" = 1 ] || fail "the resized window shows the page at scale $scale"

# ---- Every way of saying Yes answers one box, and the next one comes; after the last,
# the window shows the page exactly: the box is gone, and no key of the storm, nor the
# text of an answering key, reached the title page, which any key would leave.
yes_answers=("y" "shift+y" "Return" "space" "KP_Enter" "Tab Tab Return" "Right Left space"
             "Tab shift+Tab Return" "click")
for answered in $(seq "$box_count"); do
  answer=${yes_answers[$(( (answered - 1) % ${#yes_answers[@]} ))]}
  expect_box_over "$work/headless/title.png" "box $answered, before $answer"
  if [ "$answer" = click ]; then
    # The Yes button sits two rows above the box's bottom edge, left of the middle.
    click_page $(( box_x + box_width / 2 - 48 )) $(( box_y + box_height - 24 ))
  else
    # shellcheck disable=SC2086  # one key name per word
    xdotool key --delay 50 $answer
  fi
  sleep 0.3
  kill -0 "$program_pid" 2>/dev/null || fail "the program ended after Yes ($answer) to box $answered"
done
expect_window_shows "$work/headless/title.png" "the title page after the last box"

# ---- N ends the program.
failing_save
expect_box_over "$work/headless/title.png" "second failing save"
xdotool key n
wait_for_exit "after N"
[ "$exit_status" = 0 ] || fail "exit status $exit_status after N"
[ "$(ls -A "$work/app")" = tintarium ] || fail "files were written: $(ls -A "$work/app")"

# ---- A close request, SIGTERM or SIGINT while a box is up ends the program at once,
# as it does without a box, and leaves no process of it behind.
for ending in close TERM INT; do
  start_program_in "$work/app" "$work/$ending.log"
  sleep 3.5
  failing_save
  expect_box_over "$work/headless/title.png" "before $ending"
  if [ "$ending" = close ]; then
    "$close_request" "$window" || fail "could not send a close request"
  else
    kill -"$ending" "$program_pid"
  fi
  wait_for_exit "$ending with the box up"
  [ "$exit_status" = 0 ] || fail "exit status $exit_status after $ending with the box up"
  left=$(program_processes)
  [ -z "$left" ] || fail "processes of the program left after $ending: $left"
done

echo "error box window test passed"
