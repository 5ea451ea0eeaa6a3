#!/usr/bin/env bash
# Calling the window up on a real X display: with F9 and Ctrl chosen, Ctrl+F9 pressed while a
# test window has the focus brings the main window to the front, and a pasting key pressed then
# pastes into the test window (the program never becomes its own paste target); Ctrl+F9 again
# minimises it and once more restores it. Escape minimises; the pointer at the middle of the
# top edge pops up the edge button, whose click brings the window back.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
CLIPS="$DATA/Clips"
SETTINGS="$DATA/ClipQuib.def"

# set_setting OFFSET VALUE: a 16-bit field of the settings record (little-endian).
set_setting() {
  printf "$(printf '\\x%02x\\x%02x' $(($2 & 255)) $((($2 >> 8) & 255)))" |
    dd of="$SETTINGS" bs=1 seek=$(($1)) conv=notrunc status=none
}
active_is() { test "$(xdotool getactivewindow 2>/dev/null)" = "$1"; }

# A first start writes the settings; the test then chooses its options.
start_program
wait_main_window
wait_for 15 "the settings file" test -s "$SETTINGS"
stop_process "$PROGRAM_PID"
set_setting 0x72 9     # FunctionKey: F9
set_setting 0x151 1    # FunctionKeyModifier: Ctrl
set_setting 0x16 1     # EdgeTop
set_setting 0x7A 0     # MinimizeToTray: the task bar
start_program
wait_main_window
main=$MAIN_WIN
printf 'pasted after the activation key' | xclip -selection clipboard -i
wait_clip_count "$CLIPS" 1 "the text clip"

start_target "$BUILD_DIR/paste_target" "Paste Target" "$E2E_TMP/target.out"
target=$(xdotool search --name "^Paste Target$" | head -1)
wait_ticks 2   # a whole monitor tick sees the test window in front: the paste target
active_is "$target" || fail "the test window lost the focus before the key"

xdotool key ctrl+F9
wait_for 15 "Ctrl+F9 to bring the main window forward" active_is "$main"
pass "Ctrl+F9 brings the main window forward while another window has the focus"

xdotool key --clearmodifiers a
wait_field_text "$E2E_TMP/target.out" typed "pasted after the activation key"
wait_for 15 "the paste to leave the focus in the test window" active_is "$target"
pass "a pasting key in the activated window pastes into the window that had the focus"

xdotool key ctrl+F9
wait_for 15 "Ctrl+F9 to bring the main window forward again" active_is "$main"
xdotool key ctrl+F9
wait_for 15 "Ctrl+F9 to minimise the main window" hidden "$main"
xdotool key ctrl+F9
wait_for 15 "Ctrl+F9 to restore the minimised window" active_is "$main"
pass "Ctrl+F9 minimises the window in front and restores it again"

xdotool key Escape
wait_for 15 "Escape to minimise the window" hidden "$main"
xdotool mousemove 640 0
wait_for 15 "the edge button" bash -c 'xdotool search --onlyvisible --name "^Clipboard$"'
edge=$(xdotool search --onlyvisible --name "^Clipboard$" | head -1)
eval "$(xdotool getwindowgeometry --shell "$edge")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
wait_for 15 "the edge button to bring the window back" bash -c "xwininfo -id $main | grep -q IsViewable"
wait_for 15 "the edge button to close" bash -c '! xdotool search --onlyvisible --name "^Clipboard$"'
pass "Escape minimises; the edge button at the top brings the window back"

