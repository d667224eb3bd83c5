# A printout in the window, for scripts that have sourced window_session.sh: the pages
# the window comes to show on the way, made headless, and the keys that print.
#   source tests/lib/printout.sh SCRIPT_BIN
# The headless pages, in $work/headless: the editor, its menu, the editor again once the
# menu has printed the palette and closed, a level step after it, and the end prompt.

make_headless_pages "$1" '{F5}{SNAP editor}M{SNAP menu}P{SNAP printed}{UP}{SNAP stepped}' '{F5}MP{F1}{SNAP end}'

# In the window just started: the editor, its menu, and P, which prints the palette.
print_from_editor() {
  xdotool windowfocus --sync "$window"
  xdotool key F5
  expect_window_shows "$work/headless/editor.png" "the editor"
  xdotool key m
  expect_window_shows "$work/headless/menu.png" "the menu"
  xdotool key p
  expect_window_shows "$work/headless/printed.png" "the editor after the printout"
}
