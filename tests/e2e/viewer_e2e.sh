#!/usr/bin/env bash
# Hovering a captured clip that holds a web address shows it in the viewer with the action
# buttons; releasing "Net" hands the address to the desktop's default handler (xdg-open, here a
# recording script first in PATH).
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
CLIPS="$DATA/Clips"

record_opener

start_program
wait_main_window
printf 'https://example.org/tansy' | xclip -selection clipboard -i
wait_clip_count "$CLIPS" 1 "the web address clip"
wait_ticks 1

window_geometry "$MAIN_WIN"
# The Clipboard column's first row stands at the left, 100 pixels down; its buttons "FF", "Txt"
# and "Net" stand from the right over its right end (175 pixels), about 27 pixels each.
hover_first_clipboard_row
xdotool mousemove $((X + 110)) $((Y + 107)) click 1
wait_for 5 "the address to reach xdg-open" test -s "$E2E_TMP/opened"
got=$(cat "$E2E_TMP/opened")
[ "$got" = "https://example.org/tansy" ] || fail "xdg-open was given '$got'"
pass "releasing Net on a hovered web address opens it with the desktop's handler"

# "Txt" on a clip copied with HTML pastes its plain text only into the application last used.
start_bg "$BUILD_DIR/html_owner" 30
wait_clip_count "$CLIPS" 2 "the HTML clip"
wait_ticks 1
start_target "$BUILD_DIR/paste_target" "Paste Target" "$E2E_TMP/target.out"
wait_ticks 2   # a whole monitor tick sees the test window in front: the paste target
activate_window "$MAIN_WIN"
# The newest clip is the first row; "Txt" is the second button from the right.
hover_first_clipboard_row
xdotool mousemove $((X + 137)) $((Y + 107)) click 1
wait_field_text "$E2E_TMP/target.out" typed "Bold words"
targets=$(xclip -o -selection clipboard -t TARGETS 2>/dev/null || true)
stop_process "$TARGET_PID"
got=$(sed -n 's/^text://p' "$E2E_TMP/target.out")
[ "$got" = "Bold words" ] || fail "the target's field holds '$got'"
grep -q 'text/html' <<<"$targets" && fail "the paste offered HTML: $targets"
pass "Txt pastes only the plain text of an HTML clip"
