#!/usr/bin/env bash
# The drawing editor's tools on a real X display, used with the pointer as a person uses them:
# the test finds each button by the name a screen reader reads (the accessibility bus) and
# clicks it. On a captured 800 x 600 picture clip: a line drawing drawn with right clicks in the
# drawing area and cropped by dragging the crop lines, a rectangle shape dragged into place, clip
# art 3 (the arrow pointing down) turned by 90 degrees; "Save". The clip's picture then shows the
# shape's fill and the drawing's line and background where they were put, and the drawing file
# holds the four items. Opened again, every item is still one to edit: the shape moves with the
# arrow keys, the clip art turns back, the line drawing opens in the drawing area with its points
# and takes one more.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/drawing_lib.sh"
e2e_setup "$1"
CLIPS="$DATA/Clips"
PROBE="$BUILD_DIR/drawing_probe"

start_accessibility
start_with_picture_clip 800 600

# records: the drawing file's items, "KIND WxH+X+Y TRANSPARENT POINTS" a line (drawing_probe).
records() { "$PROBE" --records "$CLIPS/Clip0.Mix" 2>/dev/null; }
# record KIND: the first item of that kind (1 picture, 4 shape, 5 line drawing).
record() { records | awk -v kind="$1" '$1 == kind { print; exit }'; }
record_count_is() { [ "$(records | wc -l)" -eq "$1" ]; }
# geometry "WxH+X+Y": sets GW GH GX GY.
geometry() { read -r GW GH GX GY <<<"$(echo "$1" | sed 's/[x+]/ /g')"; }
colour_at() { "$PROBE" --colour "$CLIPS/Clip0.img" "$1" "$2"; }
# press_drag FROMX FROMY TOX TOY: a left-button drag at a person's pace on the full-screen editor.
press_drag() { X=0 Y=0 drag 1 "$@"; }
area_shown() { find_control "Drawing area"; }
area_gone() { ! area_shown; }

open_editor
wait_for 10 "the main window to hide" main_hidden

# ---- a line drawing: the new line (300,300)-(400,300) and three points added by right clicks ----
click_control "Line Draw" "push button"
wait_for 15 "the drawing area" area_shown
read -r AX AY AW AH <<<"$(area_shown)"
[ "$AW" = 800 ] && [ "$AH" = 600 ] || fail "the drawing area is $AW x $AH"
for point in "550 300" "550 420" "300 420"; do
  read -r px py <<<"$point"
  xdotool mousemove $((AX + px)) $((AY + py)) click 3
done
wait_for 10 "the fifth point" find_control "X = 300          Y = 420"
click_control "Finished" "push button"
wait_for 15 "the drawing area to close" area_gone
# The crop lines stand round the drawing (the area's place): the top-left corner's pair dragged
# 250 pixels in, the bottom-right corner's 150: the crop keeps 400 x 200 pixels round the lines.
wait_for 15 "the crop size" find_control " 800 by 600 pixels"
press_drag 100 100 350 350
press_drag 1200 950 1050 800
wait_for 15 "the crop lines dragged" find_control " 400 by 200 pixels"
click_control "Crop" "push button"
wait_for 15 "the crop to end" find_control "Shape" "push button"
pass "a line drawing drawn with right clicks in the drawing area and cropped by dragging the crop lines"

# ---- a rectangle shape, dragged up and to the right ----
click_control "Shape" "push button"
click_control "Rectangle" "check box"
press_drag 640 512 840 312
pass "a rectangle shape added and dragged into place"

# ---- clip art 3, turned by 90 degrees ----
click_control "Clip Art" "push button"
wait_for 15 "the clip art chooser" window_with_title "^ Clipart\$"
click_control "Arrow pointing down" "push button"
wait_for 15 "the chooser to close" bash -c '! xdotool search --onlyvisible --name "^ Clipart\$"'
click_control "90°" "push button"
activate_window "$EDITOR"
xdotool key --clearmodifiers alt+s
wait_for 20 "the drawing file with four items" record_count_is 4
echo "the drawing file after the first save:"; records

# ---- what was saved ----
picture=$(record 1 | head -1)
drawing=$(record 5)
shape=$(record 4)
clip_art=$(records | sed -n 4p)
[ "$(echo "$picture" | cut -d' ' -f2)" = "800x600+240+212" ] || fail "the picture item is '$picture'"
[ "$(echo "$drawing" | cut -d' ' -f2,4)" = "400x200+490+462 5" ] || fail "the line drawing is '$drawing'"
case "$(echo "$clip_art" | cut -d' ' -f2)" in 160x64+*) ;; *) fail "the clip art is not turned: '$clip_art'" ;; esac
[ "$("$PROBE" --size "$CLIPS/Clip0.img")" = "800x600" ] || fail "the clip's picture is $("$PROBE" --size "$CLIPS/Clip0.img")"
geometry "$(echo "$shape" | cut -d' ' -f2)"
[ "$GX" -gt 640 ] && [ "$GY" -lt 312 ] || fail "the shape was not dragged: '$shape'"
# Pixels of the clip's picture: the picture item's corner is its origin.
fill=$(colour_at $((GX + GW / 2 - 240)) $((GY + GH / 2 - 212)))
[ "$fill" = "#ffff00" ] || fail "the shape's middle is $fill in the clip's picture, not its yellow fill"
# The drawing's line from (550,300) down to (550,420) of the area, 3 pixels wide; its
# background beside it. The area stood at the picture's place, so area points are picture points.
line=$("$PROBE" --ink "$CLIPS/Clip0.img" 546 320 9 80)
[ "$line" -ge 160 ] || fail "the drawing's line shows $line dark pixels in the clip's picture"
background=$(colour_at 620 260)
[ "$background" = "#80ffff" ] || fail "the drawing's background is $background in the clip's picture"
pass "Save: the clip's picture shows the shape ($fill), the line ($line dark pixels) and the drawing's ground ($background)"

# ---- Save as File, transparent GIF: the drawing shows alone; a click on the shape's fill makes
# that yellow the transparent colour ----
ask_save_as alt+r "$E2E_TMP/t.gif"
wait_for 15 "the picture to click on" find_control "The picture to be saved"
xdotool mousemove $((GX + GW / 2)) $((GY + GH / 2)) click 1
wait_for 20 "the transparent GIF to be written" test -s "$E2E_TMP/t.gif"
gif_colour() { "$PROBE" --colour "$E2E_TMP/t.gif" "$1" "$2"; }
fill=$(gif_colour $((GX + GW / 2 - 240)) $((GY + GH / 2 - 212)))
case "$fill" in '#00'??????) ;; *) fail "the shape's fill is $fill in the GIF, not transparent" ;; esac
[ "$(gif_colour 620 260)" = "#80ffff" ] || fail "the drawing's ground is $(gif_colour 620 260) in the GIF"
pass "Save as File as a transparent GIF: the clicked yellow is transparent, the other colours stay"

activate_window "$EDITOR"
xdotool key --clearmodifiers alt+x
wait_for 20 "the editor to close" editor_closed
wait_for 10 "the main window to come back" main_shown

# ---- opened again: every item is one to edit ----
open_editor
wait_for 10 "the main window to hide" main_hidden
# The shape: a click selects it, five Right keys move it.
xdotool mousemove $((GX + GW / 2)) $((GY + GH / 2)) click 1
xdotool key --clearmodifiers Right Right Right Right Right
# The clip art: a click, then "90°" turns it again (upright at 180 degrees).
geometry "$(echo "$clip_art" | cut -d' ' -f2)"
xdotool mousemove $((GX + GW / 2)) $((GY + GH / 2)) click 1
click_control "90°" "push button"
# The line drawing: "Edit Drawing", the last entry of its menu (Up from the menu's top reaches
# it), opens it with its five points; one more.
# The menu is a window of the program's own under the pointer (named after the program).
menu_shown() {
  local under
  under=$(xdotool getmouselocation --shell | sed -n 's/^WINDOW=//p')
  xwininfo -id "$under" | grep -q '^xwininfo: Window id: .* "tansyclips"$'
}
xdotool mousemove 860 640 click 3
wait_for 10 "the line drawing's menu" menu_shown
xdotool key Up Return
wait_for 15 "the drawing area again" area_shown
wait_for 10 "the drawing's last point" find_control "X = 300          Y = 420"
read -r AX AY AW AH <<<"$(area_shown)"
xdotool mousemove $((AX + 400)) $((AY + 500)) click 3
wait_for 10 "the sixth point" find_control "X = 400          Y = 500"
click_control "Finished" "push button"
wait_for 15 "the crop lines" find_control "Cancel" "push button"
click_control "Cancel" "push button"
activate_window "$EDITOR"
xdotool key --clearmodifiers alt+s
six_points() { [ "$(record 5 | cut -d' ' -f4)" = 6 ]; }
wait_for 20 "the drawing file with the drawing's sixth point" six_points
echo "the drawing file after the second save:"; records
moved=$(record 4 | cut -d' ' -f2)
[ "$moved" != "$(echo "$shape" | cut -d' ' -f2)" ] || fail "the shape did not move: '$moved'"
case "$(records | sed -n 4p | cut -d' ' -f2)" in 64x160+*) ;; *) fail "the clip art did not turn again: '$(records | sed -n 4p)'" ;; esac
xdotool key --clearmodifiers alt+x
wait_for 20 "the editor to close again" editor_closed
pass "opened again, the shape moved, the clip art turned back and the line drawing took a sixth point"
