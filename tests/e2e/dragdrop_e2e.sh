#!/usr/bin/env bash
# Filing by dragging on a real X display, with real pointer events (button down, moves in
# steps, button up):
# - a captured clip dragged with the left button from the Clipboard column onto a row of the
#   centre group is filed there (its files move) and pastes from there;
# - a drag with the right button copies;
# - a group row dragged to the delete area asks "Confirm Delete" and "Delete" deletes it;
# - the program killed (SIGKILL) at random file changes of a move of the whole Clipboard
#   column into a group: every clip is still stored, and after a restart shown.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
DUMP="$BUILD_DIR/clipfile_dump"
SHOWN="$BUILD_DIR/shown_clips"
PRELOAD="$BUILD_DIR/libkill_at_change_preload.so"
CLIPS="$DATA/Clips"
LIB="$DATA/Lib0"
copy_text() { printf '%s' "$1" > "$E2E_TMP/copy.txt"; start_bg xclip -quiet -selection clipboard -i "$E2E_TMP/copy.txt"; }

# Places in the window's client area at 96 DPI (15 twips a pixel): the Clipboard column at the
# left, the centre group's rows from x 186, row n about 15 pixels below row n-1 from y 100, the
# delete area over the help panel at the lower right.
CLIP_ROW0=(40 107)
centre_row() { echo 250 $((108 + 15 * $1)); }
TRASH=(668 490)

text_of() { "$DUMP" --text "$1" 2>/dev/null; }
holds_text() { [ "$(text_of "$1")" = "$2" ]; }

start_program
wait_main_window
window_geometry "$MAIN_WIN"

# ---- left drag: filed into the centre group, the Clipboard clip moved ----
copy_text "filed by dragging"
wait_clip_count "$CLIPS" 1 "the captured clip"
wait_ticks 1
drag 1 "${CLIP_ROW0[@]}" $(centre_row 2)
wait_for 10 "the clip in the centre group's slot 3" holds_text "$LIB/Group1.2" "filed by dragging"
[ -f "$LIB/Thumb1.2" ] || fail "the filed clip has no preview"
wait_clip_count "$CLIPS" 0 "the Clipboard column to be empty after the move"
pass "a left drag files the captured clip into the group row and moves it out of the Clipboard column"

start_target "$BUILD_DIR/paste_target" "Paste Target" "$E2E_TMP/target.out"
wait_ticks 2   # a whole tick sees the test window in front: the paste target
activate_window "$MAIN_WIN"
read -r cx cy <<<"$(centre_row 2)"
xdotool mousemove $((X + cx)) $((Y + cy)) click 1
wait_field_text "$E2E_TMP/target.out" typed "filed by dragging"
stop_process "$TARGET_PID"
pass "the filed clip pastes from its group row"

# ---- right drag: a copy ----
activate_window "$MAIN_WIN"
copy_text "copied by dragging"
wait_for 15 "the second capture" holds_text "$CLIPS/Clip0.img" "copied by dragging"
wait_ticks 1
drag 3 "${CLIP_ROW0[@]}" $(centre_row 4)
wait_for 10 "the copy in slot 5" holds_text "$LIB/Group1.4" "copied by dragging"
wait_ticks 2
holds_text "$CLIPS/Clip0.img" "copied by dragging" || fail "the right drag did not leave the Clipboard clip"
pass "a right drag copies"

# ---- the delete area, with its confirmation ----
drag 1 $(centre_row 4) "${TRASH[@]}"
wait_for 10 "Confirm Delete" window_with_title "^Confirm Delete$"
dialog=$(xdotool search --name "^Confirm Delete$" | head -1)
activate_window "$dialog"
[ -f "$LIB/Group1.4" ] || fail "the clip went before the question was answered"
xdotool key alt+d   # "Delete"
wait_for 10 "slot 5 to be deleted" bash -c "[ ! -e '$LIB/Group1.4' ] && [ ! -e '$LIB/Thumb1.4' ]"
holds_text "$LIB/Group1.2" "filed by dragging" || fail "another clip of the group went too"
pass "a drag to the delete area asks, then deletes only the dragged clip"
stop_process "$PROGRAM_PID"

# ---- killed during a move of the whole Clipboard column ----
[ -f "$PRELOAD" ] || fail "no $PRELOAD"
ARM="$E2E_TMP/arm"
export TANSY_KILL_ARM="$ARM"
start_armable() {
  rm -f "$ARM" "$ARM.count"
  LD_PRELOAD="$PRELOAD" "$BUILD_DIR/tansyclips" >>"$E2E_TMP/program.log" 2>&1 &
  PROGRAM_PID=$!
  wait_main_window
  window_geometry "$MAIN_WIN"
}
ended() { ! kill -0 "$1" 2>/dev/null; }
fresh_column() {
  rm -f "$CLIPS"/Clip* "$LIB"/Group1.* "$LIB"/Thumb1.* "$DATA"/History/Clip*
  "$SHOWN" --make "$DATA" 12 12
}
# every_clip_stored: each of "clip 00" to "clip 11" is the text of a data file in the
# Clipboard column or the centre group.
every_clip_stored() {
  local found
  found=$(for f in "$CLIPS"/Clip*.img "$LIB"/Group1.*; do [ -e "$f" ] && text_of "$f" && echo; done | sort -u) || true
  for i in $(seq -w 0 11); do
    grep -qx "clip $i" <<<"$found" || fail "$1: 'clip $i' is stored nowhere (found: $(tr '\n' '|' <<<"$found"))"
  done
}
# The Clipboard header (the column's title) dragged onto the centre group's first row.
move_column() { drag 1 60 10 $(centre_row 0); }
whole_move_done() { [ "$(clip_count "$CLIPS")" -eq 0 ] && [ -e "$LIB/Group1.11" ]; }

fresh_column
start_armable
echo 0 > "$ARM"
move_column
wait_for 10 "the whole column in the centre group" whole_move_done
CHANGES=$(cat "$ARM.count")
stop_process "$PROGRAM_PID"
[ "$CHANGES" -ge 36 ] || fail "the move of 12 clips made only $CHANGES file changes"
every_clip_stored "without a kill"
kills=0
for round in 1 2 3 4 5 6; do
  fresh_column
  start_armable
  at=$((1 + RANDOM % CHANGES))
  echo "$at" > "$ARM"
  move_column
  end=$((SECONDS + 10))
  while ! ended "$PROGRAM_PID" && [ $SECONDS -lt $end ]; do sleep 0.05; done
  if ended "$PROGRAM_PID"; then
    wait "$PROGRAM_PID" 2>/dev/null || true
    kills=$((kills + 1))
  else
    stop_process "$PROGRAM_PID"   # the move was over before that change came
  fi
  every_clip_stored "killed at change $at of $CHANGES"
  unset TANSY_KILL_ARM
  start_program
  wait_main_window
  "$SHOWN" "$DATA" > "$E2E_TMP/shown"
  # A preview whose clip was deleted when the kill came is set aside ("Unpaired"), not shown.
  if grep -E '^(mismatch|stray column Clip)' "$E2E_TMP/shown"; then
    fail "after the kill at change $at the column shows $(grep -E '^(mismatch|stray)' "$E2E_TMP/shown" | tr '\n' '|')"
  fi
  every_clip_stored "after the restart following the kill at change $at"
  stop_process "$PROGRAM_PID"
  export TANSY_KILL_ARM="$ARM"
done
[ "$kills" -ge 3 ] || fail "only $kills of 6 rounds were killed during the move"
pass "killed at $kills random moments of a whole-column move, every clip was still stored"
