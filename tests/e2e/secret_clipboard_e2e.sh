#!/usr/bin/env bash
# A password manager's secret stays its own: the program reads the secret hint, then leaves the
# content alone (no mark, no copy), so once the password manager exits nobody serves the
# password, and nothing of it reaches the data folder.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
CLIPS="$DATA/Clips"
SECRET="secret password 42"

start_program
wait_main_window
# The monitor runs once an ordinary copy is captured.
printf 'an ordinary copy' | xclip -selection clipboard -i
wait_clip_count "$CLIPS" 1 "the ordinary copy"

"$BUILD_DIR/secret_owner" 60 "$SECRET" >"$E2E_TMP/owner.out" 2>>"$E2E_TMP/others.log" &
OWNER_PID=$!
wait_for 10 "the password manager to own the clipboard" grep -q '^owning' "$E2E_TMP/owner.out"

# The program reads the secret hint once for this clipboard change (what it read is kept for the
# change, so the owner is not asked again); a mark would take the clipboard over right after.
wait_for 15 "the monitor to read the secret hint" grep -q '^served x-kde-passwordManagerHint' "$E2E_TMP/owner.out"
sleep 1.5
grep -q '^lost' "$E2E_TMP/owner.out" && fail "the program took the password manager's clipboard over"
pass "the secret's owner keeps the clipboard"

stop_process "$OWNER_PID"
expect_secret_gone "$SECRET" "$CLIPS" 1
pass "after the password manager exits nobody serves its secret, and no file holds it"
