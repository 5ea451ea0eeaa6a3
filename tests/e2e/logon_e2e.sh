#!/usr/bin/env bash
# A logon clip (a web address and lines beginning with an apostrophe): "Net" hands the address
# to the desktop's opener (a recording xdg-open first in PATH) and opens the logon window in
# place of the main window. With a two-field test window as the application last used (a check
# box between its fields, as a site's "Remember me"), clicking the first entry, "Forward" and
# the second entry types the user name and the password into the two fields. Afterwards no
# file the program wrote, nor its output, holds the password except the clip's own files.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
CLIPS="$DATA/Clips"
SECRET="s3cret-Pa55"
ADDRESS="http://127.0.0.1:9/login"

record_opener
cat > "$E2E_TMP/logon_target" <<SCRIPT
#!/bin/sh
exec "$BUILD_DIR/keysend_target" "\$1" --checkbox-between
SCRIPT
chmod +x "$E2E_TMP/logon_target"

start_program
wait_main_window
printf "%s\n'ann\n'%s" "$ADDRESS" "$SECRET" | xclip -selection clipboard -i
wait_clip_count "$CLIPS" 1 "the logon clip"
wait_ticks 1

OUT="$E2E_TMP/target.out"
start_target "$E2E_TMP/logon_target" "Keysend Target" "$OUT"
wait_ticks 2   # a whole monitor tick sees the test window in front: the paste target
activate_window "$MAIN_WIN"

# The clip's buttons "FF", "Txt" and "Net" stand from the right over the first row's right end.
window_geometry "$MAIN_WIN"
hover_first_clipboard_row
xdotool mousemove $((X + 110)) $((Y + 107)) click 1
wait_for 10 "the address to reach xdg-open" test -s "$E2E_TMP/opened"
[ "$(cat "$E2E_TMP/opened")" = "$ADDRESS" ] || fail "xdg-open was given '$(cat "$E2E_TMP/opened")'"
logon_window() { xdotool search --onlyvisible --name '^ Log On$' 2>/dev/null | head -1; }
wait_for 10 "the logon window" test -n "$(logon_window)"
main_shown() { xdotool search --onlyvisible --name "^ Tansy Clips  " >/dev/null 2>&1; }
main_hidden() { ! main_shown; }
wait_for 10 "the main window to hide" main_hidden
pass "Net opens the site with the desktop's opener and the logon window in place of the main window"

# The entries are rows of 16 pixels from the top left of the window; "Forward" stands at the
# right of the first rows, "Close" at the right under the fifth row.
LOGON=$(logon_window)
window_geometry "$LOGON"
xdotool mousemove $((X + 40)) $((Y + 12)) click 1
wait_field_text "$OUT" typed1 ann
xdotool mousemove $((X + 230)) $((Y + 16)) click 1
xdotool mousemove $((X + 40)) $((Y + 28)) click 1
wait_field_text "$OUT" typed2 "$SECRET"
[ "$(field_text "$OUT" typed1)" = ann ] || fail "the first field now holds '$(field_text "$OUT" typed1)'"
pass "the first entry, Forward and the second entry fill the user name and the password fields"

xdotool mousemove $((X + 205)) $((Y + 97)) click 1
wait_for 10 "the logon window to close" test -z "$(logon_window)"
wait_for 10 "the main window to come back" main_shown
stop_process "$TARGET_PID"

# The password is in the clip's files (the Clipboard column's and the history's copy) and
# nowhere else the program writes: not in another file under HOME, not in its output.
wait_ticks 2
leaks=$(grep -rlF "$SECRET" "$HOME" | grep -Ev '/(Clips|History)/Clip0\.(img|tmb)$' || true)
[ -z "$leaks" ] || fail "the password reached other files: $leaks"
grep -qF "$SECRET" "$E2E_TMP/program.log" && fail "the password reached the program's output"
grep -rqF "$SECRET" "$CLIPS" || fail "the check found no clip file holding the password"
pass "only the clip's own files hold the password"
