# A save of the editor's palette over an existing colour file, for scripts that have
# sourced window_session.sh: the old file, the file that a save nothing cuts writes, and
# the window's way to the save.
#   source tests/lib/save_over_old_file.sh SCRIPT_BIN
# Sets old (the 180 bytes saved over, which no save of the editor's palette writes) and
# expected (the same file saved over headless); the headless pages on the way are in
# $work/headless.

old=$work/old.col
head -c 180 /dev/zero | tr '\0' '\245' >"$old"
mkdir -p "$work/headless" "$work/headless-cwd"
cp "$old" "$work/headless-cwd/pal1"
printf '{SNAP title}xS{SNAP editor}{F4}{SNAP save}pal1{ENTER}' >"$work/save.keys"
"$1" --out "$work/headless" --cwd "$work/headless-cwd" "$work/save.keys" >"$work/script.log" 2>&1 ||
  fail "tintarium-script failed"
expected=$work/headless-cwd/pal1
cmp -s "$expected" "$old" && fail "the headless save left the old file as it was"

# Which of records 2 to 15 of FILE are new (N), old (O) or neither (?).
record_pattern() {  # FILE
  local record pattern='' offset
  for record in $(seq 2 15); do
    offset=$(( (record - 1) * 12 + 1 ))
    if cmp -s <(tail -c +"$offset" "$1" | head -c 12) <(tail -c +"$offset" "$expected" | head -c 12); then
      pattern+=N
    elif cmp -s <(tail -c +"$offset" "$1" | head -c 12) <(tail -c +"$offset" "$old" | head -c 12); then
      pattern+=O
    else
      pattern+='?'
    fi
  done
  echo "$pattern"
}

# In the window just started: from the title to the editor, F4, and the name pal1 typed,
# short of its Enter.
type_save_name() {
  expect_window_shows "$work/headless/title.png" "the title"
  xdotool windowfocus --sync "$window"
  xdotool key x s
  expect_window_shows "$work/headless/editor.png" "the editor"
  xdotool key F4
  expect_window_shows "$work/headless/save.png" "the save dialog"
  xdotool type --delay 20 pal1
}
