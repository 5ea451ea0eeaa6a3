#!/usr/bin/env bash
# A crash at any moment of a column reversal or of a capture loses no clip. The real program
# is killed (SIGKILL, through a preloaded library) at a random file change of the order
# reversal ("Latest clip first") and of a capture (the Clipboard column's shift and the
# history's), then started again: every clip that existed is shown exactly once, in the order
# from before or from after the interrupted move, each row's name over its own data.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
SHOWN="$BUILD_DIR/shown_clips"
PRELOAD="$BUILD_DIR/libkill_at_change_preload.so"
ARM="$E2E_TMP/arm"
export TANSY_KILL_ARM="$ARM"
KILLS_EACH=${KILL_LOOP_KILLS:-25}
SETTINGS="$DATA/ClipQuib.def"
[ -f "$PRELOAD" ] || fail "no $PRELOAD"

"$SHOWN" --make "$DATA" 20 40

start_armable() {
  rm -f "$ARM" "$ARM.count"
  LD_PRELOAD="$PRELOAD" "$BUILD_DIR/tansyclips" >>"$E2E_TMP/program.log" 2>&1 &
  PROGRAM_PID=$!
  wait_for 15 "the main window" window_with_title " Tansy Clips"
}
# ended PID: succeeds once the process is gone.
ended() { ! kill -0 "$1" 2>/dev/null; }
# finish: waits for the armed program to die; ends it when the move was over before its
# number came. Sets KILLED to 1 when it died by the preloaded kill.
finish() {
  local end=$((SECONDS + 6))
  while ! ended "$PROGRAM_PID" && [ $SECONDS -lt $end ]; do sleep 0.05; done
  if ended "$PROGRAM_PID"; then
    wait "$PROGRAM_PID" 2>/dev/null && status=0 || status=$?
    [ "$status" -eq 137 ] || fail "the program ended with status $status, not by the kill"
    KILLED=1
  else
    stop_process "$PROGRAM_PID"
    KILLED=0
  fi
}
# shown FILE: what the window shows now; fails on a row whose name is not its data's or on
# clip files outside the shown slots.
shown() {
  "$SHOWN" "$DATA" > "$1"
  if grep -E '^(mismatch|stray)' "$1"; then fail "after a kill: $(grep -E '^(mismatch|stray)' "$1" | head -3)"; fi
}
column_of() { sed -n 's/^column //p' "$1"; }
history_of() { sed -n 's/^history //p' "$1"; }
geometry() {
  local info
  info=$(xwininfo -id "$(xdotool search --name ' Tansy Clips' | head -1)")
  X=$(awk '/Absolute upper-left X/ {print $NF}' <<<"$info")
  Y=$(awk '/Absolute upper-left Y/ {print $NF}' <<<"$info")
}
latest_first_byte() { od -An -tu1 -j126 -N1 "$SETTINGS" | tr -d ' '; }
# The "Latest clip first" check box of the option strip, at its place in a 96 DPI layout.
toggle_order() {
  geometry
  xdotool mousemove $((X + 572)) $((Y + 416)) click 1
}
copy_text() { printf '%s' "$1" > "$E2E_TMP/copy.txt"; start_bg xclip -quiet -selection clipboard -i "$E2E_TMP/copy.txt"; }

# How many file changes each move makes, counted once without a kill.
start_armable
shown "$E2E_TMP/s0"
echo 0 > "$ARM"
before=$(latest_first_byte)
toggle_order
wait_for 5 "the order toggle" bash -c "test \"\$(od -An -tu1 -j126 -N1 '$SETTINGS' | tr -d ' ')\" != '$before'"
reversed() { "$SHOWN" "$DATA" > "$E2E_TMP/r" && ! grep -q '^stray' "$E2E_TMP/r" && head -1 "$E2E_TMP/r" | grep -qx 'column clip 19'; }
wait_for 5 "the reversed column" reversed
REVERSAL_CHANGES=$(cat "$ARM.count")
rm -f "$ARM.count"
copy_text "counting copy"
# The history's new entry 0 is the capture's last file change.
wait_for 5 "the counting capture" bash -c "\"$SHOWN\" \"$DATA\" | grep -qx 'history counting copy'"
CAPTURE_CHANGES=$(cat "$ARM.count")
stop_process "$PROGRAM_PID"
echo "a reversal makes $REVERSAL_CHANGES file changes, a capture $CAPTURE_CHANGES"
[ "$REVERSAL_CHANGES" -ge 60 ] || fail "the reversal of 20 clips made only $REVERSAL_CHANGES file changes"

kills=0 reversals=0 captures=0 round=0
started=$SECONDS
start_armable
shown "$E2E_TMP/before"
while [ "$reversals" -lt "$KILLS_EACH" ] || [ "$captures" -lt "$KILLS_EACH" ]; do
  round=$((round + 1))
  [ "$round" -le $((4 * KILLS_EACH)) ] || fail "too many rounds without kills"
  if [ "$reversals" -lt "$KILLS_EACH" ] && { [ "$captures" -ge "$KILLS_EACH" ] || [ $((round % 2)) -eq 1 ]; }; then
    at=$((1 + RANDOM % REVERSAL_CHANGES))
    echo "$at" > "$ARM"
    toggle_order
    finish
    start_armable
    shown "$E2E_TMP/after"
    diff <(history_of "$E2E_TMP/before") <(history_of "$E2E_TMP/after") >/dev/null || fail "a reversal changed the history"
    if ! diff <(column_of "$E2E_TMP/before") <(column_of "$E2E_TMP/after") >/dev/null &&
       ! diff <(column_of "$E2E_TMP/before" | tac) <(column_of "$E2E_TMP/after") >/dev/null; then
      fail "reversal killed at change $at: the column is neither as before nor reversed: $(column_of "$E2E_TMP/after" | tr '\n' '|')"
    fi
    [ "$KILLED" -eq 1 ] && reversals=$((reversals + 1))
  else
    name="new $round"
    at=$((1 + RANDOM % CAPTURE_CHANGES))
    echo "$at" > "$ARM"
    latest_first=$(latest_first_byte)
    copy_text "$name"
    finish
    start_armable
    shown "$E2E_TMP/after"
    for part in column history; do
      limit=30; [ $part = history ] && limit=300
      ${part}_of "$E2E_TMP/before" > "$E2E_TMP/old"
      if [ $part = column ] && [ "$latest_first" = 0 ]; then
        { cat "$E2E_TMP/old"; echo "$name"; } | tail -n $limit > "$E2E_TMP/new"
      else
        { echo "$name"; cat "$E2E_TMP/old"; } | head -n $limit > "$E2E_TMP/new"
      fi
      ${part}_of "$E2E_TMP/after" > "$E2E_TMP/now"
      cmp -s "$E2E_TMP/now" "$E2E_TMP/old" || cmp -s "$E2E_TMP/now" "$E2E_TMP/new" ||
        fail "capture killed at change $at: the $part is neither as before nor with the new clip: $(tr '\n' '|' < "$E2E_TMP/now")"
    done
    [ "$KILLED" -eq 1 ] && captures=$((captures + 1))
  fi
  # The program started to check this round is the next round's.
  mv "$E2E_TMP/after" "$E2E_TMP/before"
done
stop_process "$PROGRAM_PID"
kills=$((reversals + captures))
pass "$kills kills ($reversals in reversals, $captures in captures) in $((SECONDS - started)) s: every clip shown exactly once"
