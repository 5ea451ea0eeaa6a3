#!/usr/bin/env bash
# The full Clipboard column in both orders with the reminder, the 300-entry history limit, and
# a kill -9 in the middle of a burst of captures.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
DUMP="$BUILD_DIR/clipfile_dump"
CLIPS="$DATA/Clips"
HIST="$DATA/History"
SETTINGS="$DATA/ClipQuib.def"

copy() { xclip -selection clipboard "$@"; }
name_of() { "$DUMP" --name "$1"; }
# set_integer OFFSET VALUE: a 16-bit field of the settings record (program not running)
set_integer() { printf "\\x$(printf %02x "$2")\\x00" | dd of="$SETTINGS" bs=1 seek=$(($1)) conv=notrunc status=none; }
stop_program() { stop_process "$PROGRAM_PID"; }
# seed_clip FOLDER N NAME: a small stored clip whose thumbnail carries NAME
seed_clip() {
  printf '\xff\xff\xff\xff\x00\x00\x00\x00' > "$1/Clip$2.img"
  { printf 'preview'; printf '%-50s' "$3"; } > "$1/Clip$2.tmb"
}
reminder_windows() { xdotool search --name '^ Tansy Clips$' 2>/dev/null | wc -l; }
# reminder_shown: the reminder window exists; its id in REMINDER.
reminder_shown() { REMINDER=$(xdotool search --name '^ Tansy Clips$' 2>/dev/null | head -1) && [ -n "$REMINDER" ]; }

# First start makes the settings; switch the reminder on (0 = Yes).
start_program
wait_main_window
stop_program
set_integer 0x20 0
for i in $(seq 0 28); do seed_clip "$CLIPS" "$i" "seed $i"; done
for i in $(seq 0 299); do seed_clip "$HIST" "$i" "hist $i"; done

start_program
wait_main_window
printf 'thirtieth' | copy -i
wait_for 15 "the reminder" reminder_shown
activate_window "$REMINDER"
xdotool key Escape
reminder_closed() { test "$(reminder_windows)" -eq 0; }
wait_for 15 "the reminder to close" reminder_closed
wait_for 6 "the thirtieth clip" test -e "$CLIPS/Clip29.img"
wait_ticks 1
test "$(name_of "$CLIPS/Clip0.tmb")" = "thirtieth" || fail "newest clip not in slot 0"
test "$(name_of "$CLIPS/Clip29.tmb")" = "seed 28" || fail "slot 29 does not hold the oldest clip"
pass "the 30th clip fills the column and the reminder shows"

printf 'thirty-first' | copy -i
wait_for 6 "the 31st clip" bash -c "test \"\$($DUMP --name \"$CLIPS/Clip0.tmb\")\" = thirty-first"
wait_ticks 2
test "$(clip_count "$CLIPS")" -eq 30 || fail "the column holds more than 30 clips"
test "$(name_of "$CLIPS/Clip1.tmb")" = "thirtieth" || fail "slot 1 is not the previous clip"
test "$(name_of "$CLIPS/Clip29.tmb")" = "seed 27" || fail "the oldest clip did not drop out"
test "$(reminder_windows)" -eq 0 || fail "the reminder showed again"
pass "the 31st clip scrolls the column (latest first), reminder once"

test "$(clip_count "$HIST")" -eq 300 || fail "history does not hold 300 entries"
test ! -e "$HIST/Clip300.img" || fail "history grew past 300"
test "$(name_of "$HIST/Clip0.tmb")" = "thirty-first" || fail "history entry 0 is not the newest"
test "$(name_of "$HIST/Clip2.tmb")" = "hist 0" || fail "older history entries were not renumbered"
test "$(name_of "$HIST/Clip299.tmb")" = "hist 297" || fail "the oldest history entries did not drop out"
pass "the 301st capture drops the oldest history entry"

# The other order: the newest clip goes last, and a full column drops slot 0.
stop_program
set_integer 0x7E 0
start_program
wait_main_window
printf 'oldest first' | copy -i
wait_for 6 "the clip at the end" bash -c "test \"\$($DUMP --name \"$CLIPS/Clip29.tmb\")\" = 'oldest first'"
wait_ticks 1
test "$(name_of "$CLIPS/Clip0.tmb")" = "thirtieth" || fail "slot 0 did not drop out (oldest first)"
test "$(name_of "$CLIPS/Clip28.tmb")" = "seed 27" || fail "clips did not move up (oldest first)"
test "$(clip_count "$CLIPS")" -eq 30 || fail "the column holds more than 30 clips"
pass "the 31st clip scrolls the column (oldest first)"

# kill -9 in the middle of a burst of captures: every clip file left is whole.
for i in $(seq 1 12); do printf 'burst %s' "$i" | copy -i; sleep 0.35; done
stop_process "$PROGRAM_PID" KILL
for f in "$CLIPS"/Clip*.img "$HIST"/Clip*.img; do
  case "$(basename "$f")" in Clip*.img) ;; *) continue ;; esac
  "$DUMP" "$f" >/dev/null || fail "damaged clip file after kill -9: $f"
done
test "$(clip_count "$HIST")" -le 300 || fail "history over 300 after kill -9"
pass "kill -9 during a burst leaves whole clip files"
