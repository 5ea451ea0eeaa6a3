#!/usr/bin/env bash
# The whole paste on a real X display: xclip copies a text, the user works in a test window
# (which becomes the paste target), then presses the clip's pasting key in the program's window;
# the text arrives in the test window and the monitor does not capture it again.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
CLIPS="$DATA/Clips"

start_program
wait_main_window
printf 'typed by the pasting key' | xclip -selection clipboard -i
wait_clip_count "$CLIPS" 1 "the text clip"

start_target "$BUILD_DIR/paste_target" "Paste Target" "$E2E_TMP/target.out"
wait_ticks 2   # a whole monitor tick sees the test window in front: the paste target
activate_window "$MAIN_WIN"
xdotool key --clearmodifiers a
wait_field_text "$E2E_TMP/target.out" typed "typed by the pasting key"
wait_ticks 2   # nothing more arrives, and the monitor has looked at the pasted content
stop_process "$TARGET_PID"
got=$(sed -n 's/^text://p' "$E2E_TMP/target.out")
[ "$got" = "typed by the pasting key" ] || fail "the target's field holds '$got'"
[ "$(clip_count "$CLIPS")" -eq 1 ] || fail "the monitor captured the pasted text again"
pass "the pasting key pastes the clip into the application last used"
