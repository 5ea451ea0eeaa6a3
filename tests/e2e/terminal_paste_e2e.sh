#!/usr/bin/env bash
# Pasting into a real xterm: Ctrl+V is "insert the next key literally" there, and Shift+Insert
# pastes PRIMARY, so the program types Shift+Insert with the clip's text on PRIMARY for the
# moment of the paste. The clip arrives in the terminal as typed text, and PRIMARY gets back
# what it held.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
CLIPS="$DATA/Clips"
TEXT='echo pasted into the terminal'

start_program
wait_main_window
printf '%s' "$TEXT" | xclip -selection clipboard -i
wait_clip_count "$CLIPS" 1 "the text clip"
printf 'selected before' | xclip -selection primary -i

# The terminal reads exactly as many bytes as the clip has, raw (no line editing), into a file.
OUT="$E2E_TMP/terminal.out"
start_bg xterm -title "Terminal Target" -fa "DejaVu Sans Mono" -fs 10 \
  -e sh -c "stty raw -echo; head -c ${#TEXT} > '$OUT'"
TERM_PID=$LAST_PID
wait_for 15 "the terminal window" window_with_title "Terminal Target"
term_win=$(xdotool search --name "Terminal Target" | head -1)
activate_window "$term_win"
wait_ticks 2   # a whole monitor tick sees the terminal in front: the paste target
activate_window "$MAIN_WIN"
xdotool key --clearmodifiers a
got_text() { [ "$(cat "$OUT" 2>/dev/null)" = "$TEXT" ]; }
wait_for 15 "the clip's text in the terminal" got_text
wait_for 10 "PRIMARY to get back what it held" bash -c "[ \"\$(xclip -selection primary -o 2>/dev/null)\" = 'selected before' ]"
wait_ticks 2
[ "$(clip_count "$CLIPS")" -eq 1 ] || fail "the monitor captured the pasted text again"
stop_process "$TERM_PID"
pass "the clip arrives in xterm as typed text and PRIMARY is put back"
