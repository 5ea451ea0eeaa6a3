#!/usr/bin/env bash
# Capture on the clipboard's change event against the real program: a change event read along
# with another part's reply, a burst of copies, a program that serves its copy once, a GTK
# program that quits right after copying (it hands its clipboard to the clipboard manager), a
# password manager's hand-over (refused), the paste target taken from focus changes, and a
# caption that changes only with its clock.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
TOOLS="$(cd "$(dirname "$0")" && pwd)/tools"
DUMP="$BUILD_DIR/clipfile_dump"
CLIPS="$DATA/Clips"
name_of() { "$DUMP" --name "$1"; }

# ---- a change event read off the connection by another part's round trip is heard at once ----
# (the pointer watch asks the pointer's place several times a second on the same connection)
"$BUILD_DIR/change_event_probe" 10 >"$E2E_TMP/probe.out" 2>>"$E2E_TMP/others.log" \
  || fail "change events read along with a reply: $(cat "$E2E_TMP/probe.out")"
pass "a change event read along with another part's reply is heard at once"

start_program
wait_main_window
main=$MAIN_WIN

# ---- twenty copies 150 ms apart: twenty clips, in order ----
for i in $(seq 1 20); do
  printf 'copy %s' "$i" | xclip -selection clipboard -i
  sleep 0.15
done
# clips_in_order: the names of the stored clips, newest first, on one line.
clips_in_order() {
  local n=0 names=()
  while [ -f "$CLIPS/Clip$n.tmb" ]; do names+=("'$(name_of "$CLIPS/Clip$n.tmb")'"); n=$((n + 1)); done
  echo "${names[*]}"
}
end=$((SECONDS + 20))
until clip_count_is "$CLIPS" 20; do
  [ $SECONDS -ge $end ] && fail "after 20 s, $(clip_count "$CLIPS") of twenty clips, newest first: $(clips_in_order)"
  sleep 0.1
done
for i in $(seq 1 20); do
  got=$(name_of "$CLIPS/Clip$((20 - i)).tmb")
  [ "$got" = "copy $i" ] || fail "slot $((20 - i)) holds '$got', not 'copy $i'"
done
pass "twenty copies 150 ms apart give twenty clips in order"

# ---- a program that serves its copy once and ends ----
printf 'served once' | xclip -selection clipboard -l 1 -i
wait_clip_count "$CLIPS" 21 "the copy served once"
[ "$(name_of "$CLIPS/Clip0.tmb")" = "served once" ] || fail "the copy served once is not the newest clip"
[ "$(xclip -o -selection clipboard)" = "served once" ] || fail "the clipboard lost the copy served once"
pass "a copy served once is captured and stays on the clipboard"

# ---- a GTK program that quits 0.2 s after copying ----
# The system's python, which has the GTK bindings (python3-gi), not another one on the PATH.
timeout 20 /usr/bin/python3 "$TOOLS/gtk_copy.py" "copied in gtk" >"$E2E_TMP/gtk.out" 2>>"$E2E_TMP/others.log" || fail "the GTK program failed"
wait_clip_count "$CLIPS" 22 "the GTK program's copy"
[ "$(name_of "$CLIPS/Clip0.tmb")" = "copied in gtk" ] || fail "the GTK copy is not the newest clip"
[ "$(xclip -o -selection clipboard)" = "copied in gtk" ] || fail "the clipboard lost the GTK program's copy"
pass "a GTK program's copy outlives the program"

# ---- a password manager that exits offers its secret to the clipboard manager: refused ----
SECRET="secret handed over 7"
"$BUILD_DIR/secret_owner" 2 "$SECRET" --hand-over >"$E2E_TMP/secret.out" 2>>"$E2E_TMP/others.log" &
SECRET_PID=$!
wait_for 20 "the password manager's hand-over to be answered" grep -q '^hand-over' "$E2E_TMP/secret.out"
grep -q '^hand-over refused' "$E2E_TMP/secret.out" || fail "the secret's hand-over: $(grep '^hand-over' "$E2E_TMP/secret.out")"
stop_process "$SECRET_PID"
expect_secret_gone "$SECRET" "$CLIPS" 22
pass "a password manager's secret is not taken over when it exits"

# ---- the paste target follows the focus: a window active for 0.1 s before the pasting key ----
start_target "$BUILD_DIR/paste_target" "Paste Target" "$E2E_TMP/last.out"
BRIEF_PID=$TARGET_PID
BRIEF_WIN=$TARGET_WIN
start_target "$BUILD_DIR/paste_target" "Paste Target" "$E2E_TMP/earlier.out"
EARLIER_PID=$TARGET_PID
wait_ticks 2   # the earlier window has been the active one for a whole tick
activate_window "$BRIEF_WIN"
sleep 0.1
activate_window "$main"
xdotool key --clearmodifiers a
wait_for 5 "the paste to leave the main window" bash -c "test \"\$(xdotool getactivewindow)\" != $main"
wait_ticks 2
stop_process "$BRIEF_PID"
stop_process "$EARLIER_PID"
got=$(sed -n 's/^text://p' "$E2E_TMP/last.out")
[ "$got" = "copied in gtk" ] || fail "the window active last holds '$got' (the earlier one: '$(sed -n 's/^text://p' "$E2E_TMP/earlier.out")')"
pass "the pasting key pastes into the window that was active 0.1 s before"

# ---- the caption changes only with its clock ----
spy="$E2E_TMP/caption.spy"
stdbuf -oL xprop -spy -id "$main" WM_NAME >"$spy" 2>/dev/null &
SPY_PID=$!
wait_for 10 "the caption watch" test -s "$spy"
wait_ticks 6   # five whole ticks
stop_process "$SPY_PID"
changes=$(($(wc -l <"$spy") - 1))
# The clock shows minutes: within five seconds it may turn once.
[ "$changes" -le 1 ] || fail "the caption changed $changes times in five ticks: $(cat "$spy")"
if [ "$changes" -eq 1 ]; then
  tail -n 1 "$spy" | grep -q 'Tansy Clips .*[0-9]"$' || fail "the caption changed to $(tail -n 1 "$spy")"
fi
pass "the caption stays as it is between two turns of its clock"
