#!/usr/bin/env bash
# The whole paste on a real X display: xclip copies a text, the user works in a test window
# (which becomes the paste target), then presses the clip's pasting key in the program's window;
# the text arrives in the test window and the monitor does not capture it again.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
CLIPS="$DATA/Clips"

start_program
wait_for 15 "the main window" window_with_title " Tansy Clips"
sleep 1.5
printf 'typed by the pasting key' | xclip -selection clipboard -i
wait_clip_count "$CLIPS" 1 "the text clip"

start_target "$BUILD_DIR/paste_target" "Paste Target" "$E2E_TMP/target.out"
sleep 2   # a monitor tick sees the test window in front and keeps it as the paste target
main=$(xdotool search --name " Tansy Clips" | head -1)
xdotool windowactivate --sync "$main" >/dev/null 2>&1 || xdotool windowfocus "$main"
wait_for 5 "the main window to be active" bash -c "test \"\$(xdotool getactivewindow)\" = $main"
xdotool key --clearmodifiers a
sleep 2
kill -TERM "$TARGET_PID"; wait "$TARGET_PID" || true
got=$(sed -n 's/^text://p' "$E2E_TMP/target.out")
[ "$got" = "typed by the pasting key" ] || fail "the target's field holds '$got'"
sleep 1.5
[ "$(clip_count "$CLIPS")" -eq 1 ] || fail "the monitor captured the pasted text again"
pass "the pasting key pastes the clip into the application last used"
