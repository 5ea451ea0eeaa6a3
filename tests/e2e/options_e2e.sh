#!/usr/bin/env bash
# The options dialog on a real X display: opened with the pointer from the main window's
# Options button, "Paste Mode" set to Indirect and the activation key to Ctrl+F8 with the
# keyboard (a row's letter with Alt moves the focus to its choice, the arrows choose); each
# choice is in the settings file the moment it is made. After a restart a click on a clip only
# loads the clipboard: nothing is typed into the window that had the focus; and Ctrl+F8 brings
# the main window forward.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
CLIPS="$DATA/Clips"
SETTINGS="$DATA/ClipQuib.def"

# setting OFFSET: a 16-bit field of the settings record, signed.
setting() { od -An -td2 -j $(($1)) -N2 "$SETTINGS" | tr -d ' '; }
setting_is() { [ "$(setting "$1")" = "$2" ]; }
dialog_gone() { ! xdotool search --name '^ Options$' >/dev/null 2>&1; }

start_program
wait_main_window
wait_for 15 "the settings file" test -s "$SETTINGS"
setting_is 0x7C 0 && setting_is 0x72 1 || fail "the first start's settings are not the defaults"
window_geometry "$MAIN_WIN"
# The Options button: 8268 twips from the window's left, 1620 down, at 15 twips a pixel.
xdotool mousemove $((X + 589)) $((Y + 121)) click 1
wait_for 15 "the options dialog" window_with_title '^ Options$'
dialog=$(xdotool search --name '^ Options$' | head -1)
activate_window "$dialog"

xdotool key --delay 150 alt+o Right
wait_for 10 "Paste Mode Indirect in the settings file" setting_is 0x7C 1
# "By F key": None F2 ... F6 on the first line, F7 ... F12 under them.
xdotool key --delay 150 alt+k Down Right
wait_for 10 "F8 in the settings file" setting_is 0x72 8
xdotool key --delay 150 alt+p Right
wait_for 10 "Ctrl in the settings file" setting_is 0x151 1
pass "Indirect, F8 and Ctrl are written the moment they are chosen"

xdotool key Escape
wait_for 10 "Escape to close the options dialog" dialog_gone
stop_process "$PROGRAM_PID"
setting_is 0x7C 1 && setting_is 0x72 8 && setting_is 0x151 1 || fail "the choices did not outlive the program"

# ---- after a restart ----
start_program
wait_main_window
printf 'the older clip' | xclip -selection clipboard -i
wait_clip_count "$CLIPS" 1 "the first clip"
printf 'the newer clip' | xclip -selection clipboard -i
wait_clip_count "$CLIPS" 2 "the second clip"
wait_ticks 1
start_target "$BUILD_DIR/paste_target" "Paste Target" "$E2E_TMP/target.out"
wait_ticks 2   # a whole tick saw the test window in front: it is the paste target

window_geometry "$MAIN_WIN"
# The second row of the Clipboard column holds the older clip.
xdotool mousemove $((X + 60)) $((Y + 123)) click 1
wait_for 10 "the click to load the older clip" bash -c '[ "$(xclip -o -selection clipboard)" = "the older clip" ]'
wait_ticks 2   # a direct paste would have typed into the test window by now
[ -z "$(field_text "$E2E_TMP/target.out" typed)" ] ||
  fail "Indirect mode typed '$(field_text "$E2E_TMP/target.out" typed)' into the test window"
pass "after a restart a click in Indirect mode only loads the clipboard"

# The activation key chosen in the dialog works after the restart.
target=$(xdotool search --name "^Paste Target$" | head -1)
activate_window "$target"
main_in_front() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$MAIN_WIN" ]; }
main_in_front && fail "the main window is in front before the activation key"
xdotool key ctrl+F8
wait_for 15 "Ctrl+F8 to bring the main window forward" main_in_front
pass "after a restart Ctrl+F8 brings the main window forward"
stop_process "$TARGET_PID"
