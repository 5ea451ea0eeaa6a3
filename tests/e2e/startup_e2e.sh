#!/usr/bin/env bash
# Start-up on a real X display: first start in an empty home, the clipboard mark, and the
# single-copy check with a second start.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"

# Something another application copied before the program starts.
printf 'copied before start' | xclip -selection clipboard -i
start_program
wait_main_window

test -d "$DATA/Clips" || fail "Clips folder missing"
test -d "$DATA/History" || fail "History folder missing"
settings="$HOME/.local/share/Tansy Software/TansyClips_Data/ClipQuib.def"
test "$(stat -c %s "$settings")" -eq 339 || fail "settings record is not 339 bytes"
test "$(head -c 4 "$settings")" = "9.60" || fail "settings record does not start with 9.60"
test ! -e "$DATA/Data.dir" || fail "Data.dir exists while the default folder is in use"

wait_for 10 "the TansyV6 mark" bash -c 'xclip -o -selection clipboard -t TARGETS | grep -qx TansyV6'
test "$(xclip -o -selection clipboard)" = "copied before start" || fail "the marked clipboard lost its text"
test "$(xclip -o -selection clipboard -t TansyV6)" = "ok" || fail "the mark does not hold ok"
pass "first start, folders, settings and clipboard mark"

# A second copy brings the first to the front and ends at once.
first_window=$MAIN_WIN
xdotool search --name xterm >/dev/null 2>&1 || true
start=$SECONDS
timeout 20 "$BUILD_DIR/tansyclips" >>"$E2E_TMP/program.log" 2>&1 || fail "second copy did not end cleanly"
test $((SECONDS - start)) -lt 10 || fail "second copy took too long to end"
kill -0 "$PROGRAM_PID" || fail "the first copy ended"
test "$(xdotool search --name " Tansy Clips" | wc -l)" -eq 1 || fail "a second main window appeared"
if [ "${E2E_NO_WM:-0}" != 1 ]; then
  wait_for 5 "the first copy to be active" bash -c "test \"\$(xdotool getactivewindow)\" = $first_window"
fi
pass "second start activates the first copy and ends"
