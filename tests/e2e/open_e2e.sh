#!/usr/bin/env bash
# "Open" on a hovered clip naming a text file starts the program registered for text files the
# way the desktop does: the whole Exec line of its desktop entry, with the file as its argument.
# The handler here is a recording script registered through xdg-mime in the test's own HOME;
# its Exec line has several words, so a program that kept only the first one ("/bin/sh") would
# run the text file itself as a shell script.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
CLIPS="$DATA/Clips"

cat > "$E2E_TMP/record.sh" <<SCRIPT
#!/bin/sh
printf '%s\n' "\$@" > "$E2E_TMP/recorded.tmp" && mv "$E2E_TMP/recorded.tmp" "$E2E_TMP/recorded"
SCRIPT
mkdir -p "$HOME/.local/share/applications" "$HOME/documents"
cat > "$HOME/.local/share/applications/tansy-test-recorder.desktop" <<ENTRY
[Desktop Entry]
Type=Application
Name=Recorder
Exec=/bin/sh "$E2E_TMP/record.sh" --from-desktop-entry %f
MimeType=text/plain;
NoDisplay=true
ENTRY
xdg-mime default tansy-test-recorder.desktop text/plain
[ "$(xdg-mime query default text/plain)" = tansy-test-recorder.desktop ] ||
  fail "xdg-mime did not register the recorder"
# Run as a script, the document would leave this mark.
DOC="$HOME/documents/meeting-notes-for-the-open-test.txt"
printf 'touch "%s"\n' "$E2E_TMP/ran-as-script" > "$DOC"

start_program
wait_for 15 "the main window" window_with_title " Tansy Clips"
printf '%s' "$DOC" | xclip -selection clipboard -i
wait_clip_count "$CLIPS" 1 "the path clip"

main=$(xdotool search --name " Tansy Clips" | head -1)
info=$(xwininfo -id "$main")
X=$(awk '/Absolute upper-left X/ {print $NF}' <<<"$info")
Y=$(awk '/Absolute upper-left Y/ {print $NF}' <<<"$info")
# The Clipboard column's first row stands at the left, 100 pixels down. Its text fills the row,
# so "Open" stands left of "FF" and "Txt" (each about 27 pixels) at the row's right end: the
# pointer rests on the row, then moves onto "Open" and clicks.
for x in 40 60 110; do
  xdotool mousemove $((X + x)) $((Y + 107))
  sleep 0.4
done
xdotool click 1
wait_for 10 "the registered program to record its arguments" test -s "$E2E_TMP/recorded"
got=$(cat "$E2E_TMP/recorded")
expected=$(printf '%s\n%s' --from-desktop-entry "$DOC")
[ "$got" = "$expected" ] || fail "the registered program was given: $got"
[ -e "$E2E_TMP/ran-as-script" ] && fail "the text file was run as a script"
pass "Open starts the registered program with its whole command line and the file as its argument"
