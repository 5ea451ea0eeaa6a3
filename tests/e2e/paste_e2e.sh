#!/usr/bin/env bash
# Pasting on a real X display: the program captures what xclip copies, and the paste engine
# (through paste_driver, on the captured clip's data file) puts it back on the clipboard,
# activates a test window and types Ctrl+V into it. A text arrives in the window's field; a
# picture can be read back as PNG and has its JPEG copy and HTML fragment. The running program
# does not capture the pasted content again.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
DRIVER="$BUILD_DIR/paste_driver"
TARGET="$BUILD_DIR/paste_target"
CLIPS="$DATA/Clips"
copy() { xclip -selection clipboard "$@"; }

# paste FILE OUT [INCHES]: the driver pastes FILE into the target; its pid in DRIVER_PID.
paste() {
  "$DRIVER" "$1" "$TARGET_WIN" "$DATA" "$E2E_TMP/driver" ${3:-} > "$2" 2>>"$E2E_TMP/others.log" &
  DRIVER_PID=$!
  wait_for 15 "the paste" grep -q '^pasted ' "$2"
}

start_program
wait_main_window

# ---- a text ----
printf 'pasted by Tansy' | copy -i
wait_clip_count "$CLIPS" 1 "the text clip"
wait_ticks 1
start_target "$TARGET" "Paste Target" "$E2E_TMP/target1.out"
# Another window has the focus when the paste starts: the engine must bring the target back.
activate_window "$MAIN_WIN"
paste "$CLIPS/Clip0.img" "$E2E_TMP/driver1.out"
wait_field_text "$E2E_TMP/target1.out" typed "pasted by Tansy"
wait_ticks 2
stop_process "$TARGET_PID"
got=$(sed -n 's/^text://p' "$E2E_TMP/target1.out")
[ "$got" = "pasted by Tansy" ] || fail "the target's field holds '$got'"
xclip -o -selection clipboard -t TARGETS | grep -qx TansyV6 || fail "the pasted text is not marked TansyV6"
xclip -o -selection clipboard -t TARGETS | grep -qx Hopdrop || fail "the pasted text is not marked Hopdrop"
[ "$(clip_count "$CLIPS")" -eq 1 ] || fail "the monitor captured the pasted text again"
stop_process "$DRIVER_PID"
pass "a text clip arrives in the target, marked, and is not captured again"

# ---- a picture ----
"$BUILD_DIR/make_picture" 300 200 "$E2E_TMP/pic.png"
copy -t image/png -i "$E2E_TMP/pic.png"
wait_clip_count "$CLIPS" 2 "the picture clip"
wait_ticks 1
start_target "$TARGET" "Paste Target" "$E2E_TMP/target2.out"
paste "$CLIPS/Clip0.img" "$E2E_TMP/driver2.out" 2
ol=$(sed -n 's/^pasted //p' "$E2E_TMP/driver2.out")
[ "$ol" = "$DATA/OL1.jpg" ] || fail "no picture copy reported ('$ol')"
file "$ol" | grep -q 'JPEG image data' || fail "the picture copy is not a JPEG"
# 2 inches at 15 twips per pixel: 192 pixels wide, proportions kept.
file "$ol" | grep -q ', 192x128,' || fail "the picture copy is not reduced to 192x128: $(file "$ol")"
[ -f "$DATA/Temp.htm" ] || fail "Temp.htm missing"
grep -q "OL1.jpg" "$DATA/Temp.htm" || fail "Temp.htm does not show the copy"
xclip -o -selection clipboard -t image/png > "$E2E_TMP/back.png" || fail "the picture cannot be read back"
file "$E2E_TMP/back.png" | grep -q 'PNG image data, 300 x 200' || fail "the picture read back is $(file "$E2E_TMP/back.png")"
xclip -o -selection clipboard -t text/html > "$E2E_TMP/back.html" || fail "no HTML on the clipboard"
grep -q "src=\"$DATA/OL1.jpg\"" "$E2E_TMP/back.html" || fail "the HTML does not show the copy: $(cat "$E2E_TMP/back.html")"
wait_ticks 2
[ "$(clip_count "$CLIPS")" -eq 2 ] || fail "the monitor captured the pasted picture again"
stop_process "$TARGET_PID"
stop_process "$DRIVER_PID"
pass "a picture clip can be read back, with its JPEG copy and HTML fragment"
