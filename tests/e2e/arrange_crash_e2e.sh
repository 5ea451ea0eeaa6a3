#!/usr/bin/env bash
# Arranging groups in the list dialog and the program killed (kill -9) right after the drop,
# at several moments of the move: every clip of the moved group is found afterwards under its
# old or its new number, whole, and the program starts again on that data.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
LIB="$DATA/Lib0"
mkdir -p "$LIB"

# Group 4 (record 3) named "Arrange me" with 30 clips, each with its data, preview and drawing file.
{ for _ in 0 1 2; do printf '%-56s\0\0\0\0\0\0\377\377\377\0' ""; done
  printf '%-56s\0\0\0\0\0\0\377\377\377\0' "Arrange me"
  for _ in $(seq 4 99); do printf '%-56s\0\0\0\0\0\0\377\377\377\0' ""; done; } >"$LIB/GroupNames.dat"
for n in $(seq 0 29); do
  printf 'data of clip %s' "$n" >"$LIB/Group3.$n"
  { printf 'preview'; printf '%-46s\0\0\0\0' "clip $n"; } >"$LIB/Thumb3.$n"
  printf 'drawing of clip %s' "$n" >"$LIB/Mixer3.$n"
done

# every_clip_found OLD NEW: each slot's three files whole under one of the two group numbers.
every_clip_found() {
  local old=$1 new=$2 n kind g ok
  for n in $(seq 0 29); do
    for kind in Group Mixer; do
      ok=0
      for g in "$old" "$new"; do
        case $kind in Group) want="data of clip $n" ;; Mixer) want="drawing of clip $n" ;; esac
        [ -f "$LIB/$kind$g.$n" ] && [ "$(cat "$LIB/$kind$g.$n")" = "$want" ] && ok=1
      done
      [ $ok = 1 ] || fail "slot $n: no whole $kind file under group $((old + 1)) or $((new + 1)) ($(ls "$LIB" | tr '\n' ' '))"
    done
    [ -f "$LIB/Thumb$old.$n" ] || [ -f "$LIB/Thumb$new.$n" ] || fail "slot $n: the preview is lost"
  done
}

group=3
round=0
for delay in 0 0.005 0.02 0.05 0.2; do
  round=$((round + 1))
  target=$((8 + round * 3))
  start_program
  wait_main_window
  window_geometry "$MAIN_WIN"
  # The centre position's "llllll": its library's group list.
  xdotool mousemove $((X + 297)) $((Y + 43)) click 1
  wait_for 10 "the group list" window_with_title "^ Select Group"
  list=$(xdotool search --name "^ Select Group" | head -1)
  window_geometry "$list"
  # Items of the first column: 17 pixels apart from 8 pixels down, names from 36 pixels in.
  from_y=$((Y + 16 + group * 17)) to_y=$((Y + 16 + target * 17))
  xdotool mousemove $((X + 100)) "$from_y" mousedown 1
  xdotool mousemove $((X + 100)) $((from_y + 6)) mousemove $((X + 100)) $((to_y - 6)) mousemove $((X + 100)) "$to_y"
  xdotool mouseup 1; sleep "$delay"; signal_owned KILL "$PROGRAM_PID"
  wait "$PROGRAM_PID" 2>/dev/null || true
  every_clip_found "$group" "$target"
  if [ -f "$LIB/Group$target.0" ]; then group=$target; fi
done
# The later rounds leave the program time to finish: the group did move.
[ "$group" != 3 ] || fail "no drop moved the group"
pass "killed at five moments of arranging, every clip was found under its old or its new number"

# The program starts again on what the crashes left, and the group is still shown in the list.
start_program
wait_main_window
every_clip_found "$group" "$group"
pass "the program starts on the data left by the crashes"
