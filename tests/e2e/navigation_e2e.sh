#!/usr/bin/env bash
# Choosing what the columns show, on a real X display with the real program:
# - the centre group renamed through its name dialog (the name typed, a colour clicked): the header shows the name and the colour, and still does after a restart;
# - another library chosen in the list dialog by typing its number and Enter;
# - Back returns to the set shown before.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
SHOT="$BUILD_DIR/screenshot"

# Library 7 has a name before the program starts ("Travel", record 6 of the library names).
mkdir -p "$DATA"
{ printf '%-58s\0\0\0\0\377\377\377\0' "" "" "" "" "" "" "Travel"
  for _ in $(seq 7 99); do printf '%-58s\0\0\0\0\377\377\377\0' ""; done; } >"$DATA/LibNames.dat"

# The 16-bit number at a byte offset of a file.
int16_at() { od -An -tu2 -j "$2" -N2 "$1" | tr -d ' '; }
# The displayed set's library and group of the centre position ("LastSet.dat" bytes 2 and 8).
centre_library() { int16_at "$DATA/LastSet.dat" 2; }
centre_library_is() { [ "$(centre_library)" = "$1" ]; }
# The centre header's background (its left part, beside the name) and its text's dark pixels.
header_colour() { "$SHOT" --colour $((X + 188)) $((Y + 3)) 30 14; }
header_colour_is() { [ "$(header_colour)" = "$1" ]; }
header_ink() { "$SHOT" --ink $((X + 188)) $((Y + 3)) 148 14; }
# Clicks a point of the main window's client area.
click_at() { xdotool mousemove $((X + $1)) $((Y + $2)) click 1; }

start_program
wait_main_window
window_geometry "$MAIN_WIN"
plain_ink=$(header_ink)
header_colour_is "#ffffff" || fail "the centre header is $(header_colour) before any highlight"

# ---- rename the centre group: "Rename" of the centre control panel ----
click_at 213 33
wait_for 10 "the name dialog" window_with_title "^Name and Highlight$"
dialog=$(xdotool search --name "^Name and Highlight$" | head -1)
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
# The name is selected when the dialog opens: typing replaces it.
xdotool type --delay 30 "Quarterly Reports"
# The colour buttons stand in three rows of five under the switches; red is the second of the
# third row. Enter is OK.
window_geometry "$dialog"
DX=$X DY=$Y
window_geometry "$MAIN_WIN"
xdotool mousemove $((DX + 62)) $((DY + 145)) click 1
xdotool key Return
wait_for 10 "the name dialog to close" bash -c '! xdotool search --name "^Name and Highlight$" >/dev/null 2>&1'
[ "$(dd if="$DATA/Lib0/GroupNames.dat" bs=1 skip=66 count=17 status=none)" = "Quarterly Reports" ] \
  || fail "group 2's record holds '$(dd if="$DATA/Lib0/GroupNames.dat" bs=1 skip=66 count=20 status=none)'"
colour=$(od -An -tx1 -j $((66 + 62)) -N 4 "$DATA/Lib0/GroupNames.dat" | tr -d ' ')
[ "$colour" = "ff000000" ] || fail "group 2's colour bytes are $colour, not red (0x000000FF)"
wait_for 5 "the centre header to turn red" header_colour_is "#ff0000"
[ "$(header_ink)" -ne "$plain_ink" ] || fail "the centre header's text did not change"
named_ink=$(header_ink)
pass "the group renamed through its dialog shows its name and colour in the header"

stop_process "$PROGRAM_PID"
start_program
wait_main_window
window_geometry "$MAIN_WIN"
wait_for 10 "the centre header to be red after a restart" header_colour_is "#ff0000"
[ "$(header_ink)" -eq "$named_ink" ] || fail "after a restart the header's text differs ($(header_ink) dark pixels, $named_ink before)"
pass "after a restart the header still shows the name and colour"

# ---- another library for the centre position: its "llllll" button, then 7 and Enter ----
[ "$(centre_library)" = 0 ] || fail "the centre position shows library $(centre_library) at the start"
click_at 331 88
wait_for 10 "the library list" window_with_title "^ Select Library$"
list=$(xdotool search --name "^ Select Library$" | head -1)
xdotool windowfocus --sync "$list" 2>/dev/null || true
xdotool key --delay 50 7 Return
wait_for 10 "the centre position to show library 7" centre_library_is 6
wait_for 10 "the library list to close" bash -c '! xdotool search --name "^ Select Library$" >/dev/null 2>&1'
wait_for 5 "the centre header to show the new library's group" header_colour_is "#ffffff"
pass "typing 7 and Enter in the library list shows library 7 in the centre"

# ---- Back: the set shown before ----
click_at 705 16
wait_for 10 "Back to show library 1 in the centre again" centre_library_is 0
wait_for 5 "the centre header to be red again" header_colour_is "#ff0000"
pass "Back returns to the previous set"
