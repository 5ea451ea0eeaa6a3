#!/usr/bin/env bash
# Indirect paste mode: Alt with a pasting key waits for Alt's release. Closing the window with
# Alt+F4 in the middle of that wait (Alt let go only afterwards, when no window of the program is
# left to see it) ends the program at once, not when the Alt wait gives up after its 15 s. The
# bound below stays well under those 15 s, and far above a shutdown on a loaded machine.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
CLIPS="$DATA/Clips"
SETTINGS="$DATA/ClipQuib.def"

# First start makes the settings; then Paste Mode Indirect (1, the 16-bit field at 0x7C) and
# one clip in the Clipboard column, which carries the pasting keys at the left position.
start_program
wait_main_window
stop_process "$PROGRAM_PID"
test "$(od -An -tx1 -j $((0x7C)) -N 4 "$SETTINGS" | tr -d ' ')" = 00000100 \
  || fail "the settings record does not hold Paste Mode Direct and Latest clip first where expected"
printf '\x01\x00' | dd of="$SETTINGS" bs=1 seek=$((0x7C)) conv=notrunc status=none
printf '\xff\xff\xff\xff\x05\x00\x00\x00words' > "$CLIPS/Clip0.img"
{ printf 'words'; printf '%-50s' "words"; } > "$CLIPS/Clip0.tmb"

start_program
wait_main_window
activate_window "$MAIN_WIN"

# ended PID: the process is gone (or a zombie waiting for this shell).
ended() { local state; state=$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null) || return 0; [ -z "$state" ] || [ "$state" = Z ]; }

# Under load the window manager now and then lets an Alt+F4 pass without closing the window
# (seen with the program idle and its window still shown). Such a try is said and made again;
# what fails the test is a program that still runs after its window is gone.
for try in 1 2 3; do
  xdotool keydown alt
  xdotool key a              # the paste now waits for Alt's release
  xdotool key F4             # Alt+F4: the window manager closes the window
  wait_quietly 5 hidden "$MAIN_WIN" && break
  [ "$try" -lt 3 ] || fail "Alt+F4 never closed the window (3 tries)"
  echo "note: try $try: the window was still shown 5 s after Alt+F4; trying again" >&2
  xdotool keyup alt
  activate_window "$MAIN_WIN"
done
start=$(date +%s%N)
xdotool keyup alt            # let go only now: no window of the program is left to see it
deadline=$((start + 8000000000))
while ! ended "$PROGRAM_PID"; do
  [ "$(date +%s%N)" -lt "$deadline" ] || fail "the program still runs 8 s after its window closed during an Alt wait"
  sleep 0.05
done
elapsed=$(( ($(date +%s%N) - start) / 1000000 ))
wait "$PROGRAM_PID" 2>/dev/null || true
pass "the program ended $elapsed ms after its window closed during an Alt wait"
