#!/usr/bin/env bash
# Find on a real X display with the real program: a clip whose text holds "Grüße", filed in
# group 40 of library 7, is found by "Find Text" with "grüße" typed into the find box and Enter.
# The right position shows that group, the pointer rests on the clip's row and the viewer shows
# the clip with the word selected. Another Enter ends with "Search complete !", and the right
# position shows its group again.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
SHOT="$BUILD_DIR/screenshot"

# Library 7, group 40 (stored as 6 and 39): a picture-less text clip in slot 3, and one in the
# first library that must not match.
"$BUILD_DIR/make_group_clip" "$DATA" 6 39 3 "Grüße aus Köln, and the report attached" || fail "cannot file the clip"
"$BUILD_DIR/make_group_clip" "$DATA" 0 5 0 "Gruss without the sharp s" || fail "cannot file the other clip"

# The 16-bit number at a byte offset of a file.
int16_at() { od -An -tu2 -j "$2" -N2 "$1" | tr -d ' '; }
# The right position's library and group ("LastSet.dat" bytes 4 and 10).
right_group() { echo "$(int16_at "$DATA/LastSet.dat" 4) $(int16_at "$DATA/LastSet.dat" 10)"; }
right_group_is() { [ "$(right_group)" = "$1" ]; }
# The pointer rests on row `$1` of the right position (its rows start 100 pixels down, 15
# apart, from 369 pixels to the right); the window's own X and Y stay as they are.
pointer_on_row() {
  local out px py top=$((100 + 15 * $1))
  out=$(xdotool getmouselocation --shell) || return 1
  px=$(($(sed -n 's/^X=//p' <<<"$out") - X))
  py=$(($(sed -n 's/^Y=//p' <<<"$out") - Y))
  [ "$px" -ge 369 ] && [ "$px" -lt 540 ] && [ "$py" -ge "$top" ] && [ "$py" -lt $((top + 15)) ]
}
viewer_colour() { "$SHOT" --colour $((X + 560)) $((Y + 300)) 60 40; }
viewer_colour_is() { [ "$(viewer_colour)" = "$1" ]; }
# The hovered row's background is the highlight colour, which a selection in the viewer has
# too. The viewer's first line begins with "Grüße": the highlight covers its first 30 pixels or
# so, and nothing of the rest of the line.
row_colour() { "$SHOT" --colour $((X + 480)) $((Y + 102 + 15 * $1)) 40 10; }
highlight_in() { "$SHOT" --count "$(row_colour 3)" $((X + $1)) $((Y + 100)) "$2" 24; }
word_selected() {
  [ "$(row_colour 3)" != "#ffffff" ] && [ "$(highlight_in 550 60)" -ge 100 ] && [ "$(highlight_in 620 160)" -eq 0 ]
}

# "ü" and "ß" get keys of their own before the program starts. Otherwise xdotool binds each to
# a spare key only for its press, and a program that reads the changed key map late (a loaded
# machine) types another character, so the search looks for another word.
spare=($(xmodmap -pke | awk 'NF == 3 && $2 >= 100 {print $2}' | tail -n 2))
[ "${#spare[@]}" -eq 2 ] || fail "no two free keys in the key map"
xmodmap -e "keycode ${spare[0]} = udiaeresis Udiaeresis" -e "keycode ${spare[1]} = ssharp ssharp" ||
  fail "cannot bind ü and ß to keys"

start_program
wait_main_window
window_geometry "$MAIN_WIN"
start_right=$(right_group)

# The main buttons come into the viewer while the pointer is over it; "Find Text" is the third
# of their second row.
xdotool mousemove $((X + 640)) $((Y + 300))
wait_for 10 "the main buttons in the viewer" viewer_colour_is "#ece9d8"
xdotool mousemove $((X + 747)) $((Y + 153)) click 1
# The find box has the keyboard focus: the word goes there, not to the pasting keys.
xdotool type --delay 60 "grüße"
xdotool key Return
wait_for 15 "the right position to show library 7, group 40" right_group_is "6 39"
wait_for 10 "the pointer on the clip's row" pointer_on_row 3
wait_for 10 "the viewer to show the clip with the word selected" word_selected
pass "Find Text with 'grüße' shows group 40 of library 7, the pointer on the clip, the word selected in the viewer"

xdotool key Return
# The message box is the program's window called " Tansy Clips" alone; Enter closes it.
wait_for 10 "the message Search complete !" window_with_title "^ Tansy Clips$"
right_group_is "6 39" || fail "the right position changed before the message was closed: $(right_group)"
activate_window "$(xdotool search --name "^ Tansy Clips$" | head -1)"
xdotool key Return
wait_for 15 "the right position to show its first group again" right_group_is "$start_right"
pass "the next Enter ends with Search complete ! and the right position's group comes back"
