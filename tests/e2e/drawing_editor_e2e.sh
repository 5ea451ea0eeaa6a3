#!/usr/bin/env bash
# The drawing editor on a real X display: a right click on a captured 800 x 600 picture clip
# opens it full screen; a text item "Hello" is added and typed with xdotool, moved with the arrow
# keys and saved. The clip's bitmap then shows the text's ink, the drawing file keeps the text
# item (the editor opened again edits it further), "Save as File" writes PNG and JPEG files of
# the drawing's size, and a click on the row pastes the edited picture. "Graphic From Clip" brings
# the main window back: a click on another picture clip's row adds its picture to the drawing,
# Escape there cancels.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/drawing_lib.sh"
e2e_setup "$1"
CLIPS="$DATA/Clips"
PROBE="$BUILD_DIR/drawing_probe"

start_with_picture_clip 800 600

edited_row=0   # the Clipboard slot of the edited clip
text_item() { "$PROBE" --items "$CLIPS/Clip$edited_row.Mix" 2>/dev/null | grep '^text '; }
text_is() { [ "$(text_item | cut -d' ' -f3-)" = "$1" ]; }

open_editor
wait_for 10 "the main window to hide" main_hidden
xdotool key --clearmodifiers alt+t
xdotool type --delay 40 "Hello"
xdotool key --clearmodifiers Right Right Right Right Right Down Down
xdotool key --clearmodifiers alt+s
wait_for 20 "the drawing file with the text item" text_is "Hello"
pass "a text item typed in the editor is saved in the drawing file"

# The text item stands where it was put: centred on the screen, then 5 right and 2 down.
read -r _ text_geom _ <<<"$(text_item)"
picture_geom=$("$PROBE" --items "$CLIPS/Clip0.Mix" | grep '^picture ' | cut -d' ' -f2)
parse() { echo "$1" | sed 's/[x+]/ /g'; }
read -r tw th tx ty <<<"$(parse "$text_geom")"
read -r pw ph px py <<<"$(parse "$picture_geom")"
[ "$pw" = 800 ] && [ "$ph" = 600 ] || fail "the picture item is $picture_geom"
[ "$tx" -eq $(( (1280 - tw) / 2 + 5 )) ] || [ "$tx" -eq $(( (1280 - tw + 1) / 2 + 5 )) ] || fail "the text item is at x $tx"
[ "$("$PROBE" --size "$CLIPS/Clip0.img")" = "800x600" ] || fail "the saved bitmap is $("$PROBE" --size "$CLIPS/Clip0.img")"
# Inside the text item, away from its border: the ink of "Hello".
ink=$("$PROBE" --ink "$CLIPS/Clip0.img" $((tx - px + 2)) $((ty - py + 2)) 60 20)
[ "$ink" -gt 10 ] || fail "the saved bitmap shows no text where the text item stands ($ink dark pixels)"
pass "the clip's bitmap holds the text's pixels ($ink dark pixels) at the drawing's size"

# ---- Save as File: PNG and JPEG ----
save_as alt+p "$E2E_TMP/out.png"
file "$E2E_TMP/out.png" | grep -q 'PNG image data, 800 x 600' || fail "the PNG is $(file "$E2E_TMP/out.png")"
save_as alt+j "$E2E_TMP/out.jpg"
file "$E2E_TMP/out.jpg" | grep -q 'JPEG image data' || fail "the JPEG is $(file "$E2E_TMP/out.jpg")"
[ "$("$PROBE" --size "$E2E_TMP/out.jpg")" = "800x600" ] || fail "the JPEG is $("$PROBE" --size "$E2E_TMP/out.jpg")"
[ "$("$PROBE" --ink "$E2E_TMP/out.jpg" $((tx - px + 2)) $((ty - py + 2)) 60 20)" -gt 10 ] || fail "the JPEG shows no text"
pass "Save as File writes PNG and JPEG files of the drawing's size that show the text"

activate_window "$EDITOR"
xdotool key --clearmodifiers alt+x
wait_for 20 "the editor to close" editor_closed
wait_for 10 "the main window to come back" window_with_title "$(xdotool getwindowname "$MAIN_WIN")"

# ---- opened again, the text is still an item to edit ----
open_editor
xdotool type --delay 40 " world"
xdotool key --clearmodifiers alt+s
wait_for 20 "the text item to be edited further" text_is "Hello world"
xdotool key --clearmodifiers alt+x
wait_for 20 "the editor to close again" editor_closed
pass "the drawing file reopens with the text item still editable"

# ---- the edited clip pastes as the edited picture ----
start_target "$BUILD_DIR/paste_target" "Paste Target" "$E2E_TMP/target.out"
wait_ticks 2   # a whole monitor tick sees the test window in front: the paste target
activate_window "$MAIN_WIN"
xdotool mousemove $((X + 60)) $((Y + 107)) click 1
pasted() { xclip -o -selection clipboard -t TARGETS 2>/dev/null | grep -qx Hopdrop; }
wait_for 20 "the paste" pasted
xclip -o -selection clipboard -t image/png >"$E2E_TMP/back.png" || fail "the pasted picture cannot be read back"
file "$E2E_TMP/back.png" | grep -q 'PNG image data, 800 x 600' || fail "the pasted picture is $(file "$E2E_TMP/back.png")"
ink=$("$PROBE" --ink "$E2E_TMP/back.png" $((tx - px + 2)) $((ty - py + 2)) 60 20)
[ "$ink" -gt 10 ] || fail "the pasted picture shows no text ($ink dark pixels)"
stop_process "$TARGET_PID"
wait_ticks 2
[ "$(clip_count "$CLIPS")" -eq 1 ] || fail "the monitor captured the edited or pasted picture again"
pass "a click on the row pastes the edited picture"

# ---- Graphic From Clip: the main window comes back; a click on a picture row adds it ----
"$BUILD_DIR/make_picture" 300 200 "$E2E_TMP/second.png" gradient || fail "making the second picture"
xclip -selection clipboard -t image/png -i "$E2E_TMP/second.png"
wait_clip_count "$CLIPS" 2 "the second picture clip"
wait_ticks 1
# The rows of the edited clip and of the new one, whichever order the column keeps.
[ "$("$PROBE" --size "$CLIPS/Clip1.img")" = "800x600" ] && edited_row=1
other_row=$((1 - edited_row))
[ "$("$PROBE" --size "$CLIPS/Clip$other_row.img")" = "300x200" ] || fail "the second clip is $("$PROBE" --size "$CLIPS/Clip$other_row.img")"
open_editor "$edited_row"
wait_for 10 "the main window to hide" main_hidden
pictures() { "$PROBE" --items "$CLIPS/Clip$edited_row.Mix" 2>/dev/null | grep -c '^picture '; }
xdotool key --clearmodifiers alt+c
wait_for 10 "the main window for the pick" main_shown
activate_window "$MAIN_WIN"
xdotool mousemove $((X + 60)) $((Y + 107 + 16 * other_row)) click 1
wait_for 10 "the main window to hide after the pick" main_hidden
activate_window "$EDITOR"
xdotool key --clearmodifiers alt+s
two_pictures() { [ "$(pictures)" -eq 2 ]; }
wait_for 20 "the drawing file with the picked picture" two_pictures
"$PROBE" --items "$CLIPS/Clip$edited_row.Mix" | grep -q '^picture 300x200+' || fail "the picked picture item is missing: $("$PROBE" --items "$CLIPS/Clip$edited_row.Mix")"
[ "$(clip_count "$CLIPS")" -eq 2 ] || fail "the pick pasted or captured a clip"
pass "a click on a picture row while the editor waits adds that picture to the drawing"

# Escape in the main window cancels a pick: nothing is added.
xdotool key --clearmodifiers alt+c
wait_for 10 "the main window for the second pick" main_shown
activate_window "$MAIN_WIN"
xdotool key --clearmodifiers Escape
wait_for 10 "the main window to go after Escape" main_hidden
activate_window "$EDITOR"
xdotool key --clearmodifiers alt+x
wait_for 20 "the editor to close after the picks" editor_closed
wait_for 10 "the main window to come back after the picks" main_shown
[ "$(pictures)" -eq 2 ] || fail "a cancelled pick changed the drawing"
text_is "Hello world" || fail "the text item changed: $(text_item)"
pass "Escape while the editor waits for a clip cancels the pick"
