#!/usr/bin/env bash
# The program claims the clipboard only after handing Qt the server's time: without it, a claim
# made while another program's newer claim is still unknown to Qt is ignored by the X server,
# and what the program published never reaches the clipboard.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
PROBE="$BUILD_DIR/qt_claim_probe"
printf 'other program' > "$E2E_TMP/other.txt"
copy_other=(xclip -selection clipboard -i "$E2E_TMP/other.txt")

stale=$("$PROBE" "${copy_other[@]}" 2>>"$E2E_TMP/others.log") || fail "the probe failed"
test "$stale" = "not owner" \
  || fail "the fixture no longer shows the fault: a claim with Qt's old time held ($stale)"
pass "a claim with the time of Qt's last event is ignored after a newer claim"

fresh=$("$PROBE" --refresh "${copy_other[@]}" 2>>"$E2E_TMP/others.log") || fail "the probe failed"
test "$fresh" = "owner" || fail "the claim after handing Qt the server's time did not hold ($fresh)"
pass "a claim after handing Qt the server's time holds"
