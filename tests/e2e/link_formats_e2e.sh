#!/usr/bin/env bash
# A word processor's copy offers targets that only link back to its document; LibreOffice
# answers a request for one by inserting a bookmark into the user's document. The program
# captures and marks such a copy without ever asking for them, and keeps everything else.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
DUMP="$BUILD_DIR/clipfile_dump"
CLIPS="$DATA/Clips"
W="$E2E_TMP/work"
mkdir -p "$W"
LINK='application/x-openoffice-link;windows_formatname="Link"'
RTF='text/rtf'

start_program
wait_main_window
printf 'copied from a document' >"$W/text"
printf '{\\rtf1 copied from a document}' >"$W/rtf"
printf 'soffice\0doc.odt\0bookmark\0' >"$W/link"
"$BUILD_DIR/silent_owner" --serve UTF8_STRING="$W/text" --serve "$RTF=$W/rtf" --serve "$LINK=$W/link" \
  --serve ObjectLink="$W/link" >"$W/owner.log" 2>>"$E2E_TMP/others.log" &
wait_for 5 "the test owner to own the clipboard" grep -q '^owning' "$W/owner.log"
wait_clip_count "$CLIPS" 1 "the document's clip"
# The program marks the clipboard after the capture: its copy of the content replaces the
# owner's, and the owner ends when it loses the clipboard.
wait_for 10 "the clipboard to be marked" bash -c "xclip -selection clipboard -o -t TARGETS | grep -qx '$RTF'"
wait_ticks 2
"$DUMP" "$CLIPS/Clip0.img" >"$W/dump"
grep -q "text/rtf" "$W/dump" || fail "the RTF form is missing from the clip: $(cat "$W/dump")"
grep -q "^request UTF8_STRING$" "$W/owner.log" || fail "the text was never asked for: $(cat "$W/owner.log")"
grep -qi "link" "$W/dump" && fail "a link format was stored: $(cat "$W/dump")"
grep -qi "^request .*link" "$W/owner.log" && fail "the owner was asked for a link format: $(grep -i link "$W/owner.log")"
xclip -selection clipboard -o -t TARGETS | grep -qi "link" && fail "the marked clipboard offers a link format"
pass "a copy with links back to its document is captured and marked without asking for them"
