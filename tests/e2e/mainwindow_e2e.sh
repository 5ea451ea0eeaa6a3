#!/usr/bin/env bash
# The main window on a real X display: a text copied with xclip shows as the Clipboard
# column's first row (the row's pixels are read from the screen; how soon is measured in
# bench/, the time taken here is only reported), and
# pictures of the window at 96 and 144 DPI. Set E2E_SCREENSHOTS_DIR to keep the pictures.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
SHOT="$BUILD_DIR/screenshot"
CLIPS="$DATA/Clips"
SETTINGS="$DATA/ClipQuib.def"

copy() { printf '%s' "$1" | xclip -selection clipboard -i; }
# Dark pixels around the Clipboard column's row 0 (left column, past its key label): its
# borders, plus the name once there is one.
row0_ink() { "$SHOT" --ink $((X + 24)) $((Y + 98)) 140 20; }

start_program
wait_main_window
window_geometry "$MAIN_WIN"
test "$WIDTH" -gt 700 || fail "the window is $WIDTH pixels wide, not three columns and the side panels"
empty_ink=$(row0_ink)
wait_ticks 2
test "$(row0_ink)" -eq "$empty_ink" || fail "the first Clipboard row changes while nothing is copied"

copy "Meeting notes for Monday"
start=$(date +%s%N)
wait_for 8 "the name in the first Clipboard row" bash -c "test \$(\"$SHOT\" --ink $((X + 24)) $((Y + 98)) 140 20) -gt $((empty_ink + 20))"
elapsed=$(( ($(date +%s%N) - start) / 1000000 ))
test -f "$CLIPS/Clip0.img" || fail "no clip file"
pass "the copied text shows in the Clipboard column after $elapsed ms"

# More clips for the pictures; then the same clips filed into the three groups.
for t in "https://example.org/tansy" "Kind regards, Sam" "+44 20 7946 0000" "sam@example.org" \
         "SELECT * FROM clips;" "Invoice 2026-114" "Remember the milk"; do
  n=$(ls "$CLIPS" | grep -c '\.img$')
  copy "$t"
  wait_for 5 "clip $((n + 1))" bash -c "test \$(ls \"$CLIPS\" | grep -c '\\.img\$') -gt $n"
done
stop_process "$PROGRAM_PID"

record() { # record WIDTH NAME: blank-padded name, then zero order/bold/italic, then white
  printf "%-$1s" "$2"; [ "$1" = 56 ] && printf '\0\0'; printf '\0\0\0\0\377\377\377\0'
}
names_file() { # names_file WIDTH NAME...: 100 records
  local width=$1 i=0; shift
  for name in "$@"; do record "$width" "$name"; i=$((i + 1)); done
  while [ $i -lt 100 ]; do record "$width" ""; i=$((i + 1)); done
}
mkdir -p "$DATA/Lib0"
names_file 58 "Work" > "$DATA/LibNames.dat"
names_file 56 "Letters" "Web and mail" "Snippets" > "$DATA/Lib0/GroupNames.dat"
for g in 0 1 2; do
  for s in 0 1 2 3 4 5 6 7; do
    src=$(( (s + g * 3) % 8 ))
    cp "$CLIPS/Clip$src.img" "$DATA/Lib0/Group$g.$s"
    cp "$CLIPS/Clip$src.tmb" "$DATA/Lib0/Thumb$g.$s"
  done
done

picture() { # picture FILE: the window with its frame
  wait_main_window
  window_geometry "$MAIN_WIN"
  "$SHOT" "$1" $((X - 1)) $((Y - 22)) $((WIDTH + 2)) $((HEIGHT + 23)) || fail "no screenshot"
}
start_program
picture "$E2E_TMP/mainwindow-96dpi.png"
stop_process "$PROGRAM_PID"
width96=$WIDTH

# 144 DPI chosen in the settings (UseSystemDpi 0 at 0x149, ChosenDpi 144 at 0x14B).
printf '\0\0\220\0\0\0' | dd of="$SETTINGS" bs=1 seek=$((0x149)) conv=notrunc status=none
start_program
picture "$E2E_TMP/mainwindow-144dpi.png"
test "$WIDTH" -ge $((width96 * 14 / 10)) || fail "at 144 DPI the window is $WIDTH pixels wide (96 DPI: $width96)"
pass "the window at 96 DPI ($width96 wide) and 144 DPI ($WIDTH wide)"

if [ -n "${E2E_SCREENSHOTS_DIR:-}" ]; then
  cp "$E2E_TMP/mainwindow-96dpi.png" "$E2E_TMP/mainwindow-144dpi.png" "$E2E_SCREENSHOTS_DIR/"
fi
