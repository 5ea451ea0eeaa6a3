#!/usr/bin/env bash
# The text clip editor on a real X display: a right click on a captured clip opens it; its name
# and text are typed anew with xdotool and saved; the row shows the new name, the data file read
# back by the clip-file reader holds the new text, and a click on the row pastes that text into
# a test window.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
CLIPS="$DATA/Clips"
DUMP="$BUILD_DIR/clipfile_dump"
NEW_NAME="Renamed in the clip editor"
NEW_TEXT="Edited by xdotool, saved and pasted"

start_program
wait_main_window
printf 'ab' | xclip -selection clipboard -i
wait_clip_count "$CLIPS" 1 "the text clip"
wait_ticks 1
window_geometry "$MAIN_WIN"
# Dark pixels of the first Clipboard row: its borders and its name.
row0_ink() { "$BUILD_DIR/screenshot" --ink $((X + 24)) $((Y + 98)) 170 18; }
wait_for 10 "the first row to show the clip" test "$(row0_ink)" -gt 0
ink_before=$(row0_ink)

# A right click on the row opens the editor; an existing clip starts in its name, selected.
xdotool mousemove $((X + 60)) $((Y + 107)) click 3
wait_for 15 "the clip editor" window_with_title "^ Clip Edit\$"
EDITOR=$(xdotool search --name "^ Clip Edit\$" | head -1)
activate_window "$EDITOR"
xdotool type --delay 30 "$NEW_NAME"
xdotool key --clearmodifiers Tab ctrl+a
xdotool type --delay 30 "$NEW_TEXT"
xdotool key --clearmodifiers alt+s
wait_for 15 "the editor to close" bash -c '! xdotool search --name "^ Clip Edit\$"'

[ "$("$DUMP" --name "$CLIPS/Clip0.tmb")" = "$NEW_NAME" ] || fail "the clip is named '$("$DUMP" --name "$CLIPS/Clip0.tmb")'"
[ "$("$DUMP" --text "$CLIPS/Clip0.img")" = "$NEW_TEXT" ] || fail "the data file holds '$("$DUMP" --text "$CLIPS/Clip0.img")'"
[ "$("$DUMP" "$CLIPS/Clip0.img" | head -1)" = "layout B" ] || fail "the edited clip is not a plain text clip"
row_shows_more() { test "$(row0_ink)" -gt $((ink_before + 150)); }
wait_for 10 "the row to show the longer new name (ink $ink_before before)" row_shows_more
pass "the edited name and text are saved and the row shows the new name (ink $ink_before, then $(row0_ink))"

start_target "$BUILD_DIR/paste_target" "Paste Target" "$E2E_TMP/target.out"
wait_ticks 2   # a whole monitor tick sees the test window in front: the paste target
activate_window "$MAIN_WIN"
xdotool mousemove $((X + 60)) $((Y + 107)) click 1
wait_field_text "$E2E_TMP/target.out" typed "$NEW_TEXT"
stop_process "$TARGET_PID"
[ "$(clip_count "$CLIPS")" -eq 1 ] || fail "the monitor captured the pasted text again"
pass "the edited clip pastes its new text into the application last used"
