#!/usr/bin/env bash
# What "Open" and "Run" on a hovered clip reach.
# Open: a clip naming a text file starts the program registered for text files the way the
# desktop does, the whole Exec line of its desktop entry with the file as its argument. The
# handler is a recording script registered through xdg-mime in the test's own HOME; its Exec
# line has several words, so a program that kept only the first one ("/bin/sh") would run the
# text file itself as a shell script.
# Run: a clip holding a shell command asks first; nothing runs while the dialog is open, nor
# after Enter (Cancel is the default); the command runs once the user chooses "Run".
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
wait_main_window
window_geometry "$MAIN_WIN"
# The newest clip is the Clipboard column's first row, 100 pixels down. Both clips' texts fill
# the row, so "Open" or "Run" stands left of "FF" and "Txt" (each about 27 pixels) at the
# row's right end: the pointer hovers the first row, then moves onto the button and clicks.
click_path_button() {
  hover_first_clipboard_row
  xdotool mousemove $((X + 110)) $((Y + 107)) click 1
}

# ---- Open ----
printf '%s' "$DOC" | xclip -selection clipboard -i
wait_clip_count "$CLIPS" 1 "the path clip"
click_path_button
wait_for 10 "the registered program to record its arguments" test -s "$E2E_TMP/recorded"
got=$(cat "$E2E_TMP/recorded")
expected=$(printf '%s\n%s' --from-desktop-entry "$DOC")
[ "$got" = "$expected" ] || fail "the registered program was given: $got"
[ -e "$E2E_TMP/ran-as-script" ] && fail "the text file was run as a script"
pass "Open starts the registered program with its whole command line and the file as its argument"

# ---- Run ----
MARK="$HOME/ran-after-confirming"
DIALOG="Run a program - Tansy Clips"
dialog_gone() { ! xdotool search --onlyvisible --name "$DIALOG" >/dev/null 2>&1; }
# answer_dialog KEY: the dialog in front, then KEY typed into it.
answer_dialog() {
  local id
  id=$(xdotool search --onlyvisible --name "$DIALOG" 2>/dev/null | head -1) || true
  [ -n "$id" ] || fail "the Run dialog is not shown"
  activate_window "$id"
  xdotool key "$1"
}
# "~" is the shell's: the program's HOME, this test's own.
printf '/bin/sh -c "touch ~/ran-after-confirming"' | xclip -selection clipboard -i
wait_clip_count "$CLIPS" 2 "the command clip"
click_path_button
wait_for 10 "the Run dialog" window_with_title "$DIALOG"
[ -e "$MARK" ] && fail "the command ran before the dialog was answered"
answer_dialog Return
wait_for 10 "Enter to close the dialog" dialog_gone
[ -e "$MARK" ] && fail "Enter ran the command"
pass "nothing runs while the Run dialog asks, nor after Enter"

click_path_button
wait_for 10 "the Run dialog again" window_with_title "$DIALOG"
answer_dialog alt+r
wait_for 10 "the confirmed command to run" test -e "$MARK"
pass "the command runs once the user chose Run"
