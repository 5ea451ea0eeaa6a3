#!/usr/bin/env bash
# Clipboard owners that are slow, hang or offer too much, against the real program: every read
# of another program's content is bounded and costs at most one wait per clipboard change, the
# window keeps answering the window manager's ping meanwhile, marking never replaces content
# it could not copy, Qt's dozen encodings of one picture are one picture, and size limits hold.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
DUMP="$BUILD_DIR/clipfile_dump"
OWNER="$BUILD_DIR/silent_owner"
CLIPS="$DATA/Clips"
W="$E2E_TMP/work"
mkdir -p "$W"

# own_with LOG ARGS...: a test owner with these arguments, logging its requests to LOG; waits
# until it owns the clipboard. Its pid in LAST_PID.
own_with() {
  local log=$1
  shift
  "$OWNER" "$@" >"$log" 2>>"$E2E_TMP/others.log" &
  LAST_PID=$!
  wait_for 5 "the test owner to own the clipboard" grep -q '^owning' "$log"
}
# requests LOG TARGET: how many times the owner was asked for TARGET.
requests() { grep -c "^request $2\$" "$1" || true; }
# ping_during SECONDS OUT: the window manager's ping, played for SECONDS in the background.
ping_during() {
  "$BUILD_DIR/ping_probe" "$WIN" "$1" >"$2" 2>>"$E2E_TMP/others.log" &
  PING_PID=$!
}
# expect_answers OUT WHAT: every ping was answered, none after a freeze (a second or more: a
# blocking read freezes the window for seconds). How fast the answers come is measured in bench/.
expect_answers() {
  wait "$PING_PID" || fail "the ping probe failed"
  read -r _ pings _ slowest _ unanswered <"$1"
  [ "$unanswered" -eq 0 ] && [ "$slowest" -lt 1000 ] || fail "$2: $pings pings, slowest $slowest ms, $unanswered unanswered"
  echo "  ($2: $pings pings, slowest answer $slowest ms)"
}

# ---- an owner that takes longer to list its formats than the program waits, present at start-up ----
printf 'slow text' >"$W/slow"
own_with "$W/slow.log" --targets-delay 3000 --serve UTF8_STRING="$W/slow"
SLOW_PID=$LAST_PID
start_program
wait_main_window
WIN=$MAIN_WIN
wait_ticks 2
kill -0 "$SLOW_PID" 2>/dev/null || fail "the slow owner lost the clipboard at start-up"
targets=$(xclip -o -selection clipboard -t TARGETS)
grep -qx UTF8_STRING <<<"$targets" || fail "the slow owner's content is gone: $targets"
grep -qx TansyV6 <<<"$targets" && fail "the mark replaced the slow owner's content: $targets"
[ "$(xclip -o -selection clipboard -t UTF8_STRING)" = "slow text" ] || fail "the slow owner's text changed"
[ "$(clip_count "$CLIPS")" -eq 0 ] || fail "content present at start-up was captured"
[ "$(requests "$W/slow.log" TARGETS)" -le 2 ] || fail "the slow owner was asked again and again: $(cat "$W/slow.log")"
pass "marking at start-up leaves a slow owner's content alone and remembers it as seen"

# ---- an owner that lists its formats and then never answers ----
ping_during 6 "$W/ping.hung"
own_with "$W/hung.log" --targets UTF8_STRING,text/plain
wait_for 5 "the program to ask for the text" grep -q '^request UTF8_STRING' "$W/hung.log"
expect_answers "$W/ping.hung" "hung owner"
[ "$(requests "$W/hung.log" UTF8_STRING)" -eq 1 ] || fail "more than one wait for one change: $(cat "$W/hung.log")"
[ "$(requests "$W/hung.log" TARGETS)" -eq 1 ] || fail "the hung owner was asked for its formats again: $(cat "$W/hung.log")"
[ "$(clip_count "$CLIPS")" -eq 0 ] || fail "a hung owner left a clip"
pass "a hung owner costs one bounded wait and the window answers throughout"

# ---- an incremental transfer that stops after its start ----
head -c 3000000 /dev/zero | tr '\0' 'x' >"$W/big"
ping_during 5 "$W/ping.stall"
own_with "$W/stall.log" --serve UTF8_STRING="$W/big" --stall-incr
wait_for 5 "the program to ask for the text" grep -q '^request UTF8_STRING' "$W/stall.log"
expect_answers "$W/ping.stall" "stalled transfer"
printf 'after the stall' | xclip -selection clipboard -i
wait_clip_count "$CLIPS" 1 "the copy after a stalled transfer"
[ "$("$DUMP" --name "$CLIPS/Clip0.tmb")" = "after the stall" ] || fail "the copy after the stall was not captured"
[ "$(requests "$W/stall.log" UTF8_STRING)" -eq 1 ] || fail "the stalled transfer was started again"
pass "a stalled incremental transfer costs one bounded wait"

# ---- a Qt program's picture: one picture, not a dozen formats ----
start_bg "$BUILD_DIR/clipboard_probe" qtimage 300 200 60
wait_clip_count "$CLIPS" 2 "the Qt picture"
sleep 0.5
"$DUMP" "$CLIPS/Clip0.img" >"$W/dump"
grep -q "^8	" "$W/dump" || fail "the Qt picture has no bitmap: $(cat "$W/dump")"
grep -qiE "	(image/|application/x-qt-image)" "$W/dump" && fail "image targets stored as formats: $(cat "$W/dump")"
pass "every image target of a Qt picture collapses into the bitmap"

# ---- a text over 64 MiB is stored once ----
head -c $((70 << 20)) /dev/zero | tr '\0' 'a' >"$W/large.txt"
xclip -selection clipboard -i "$W/large.txt"
wait_for 60 "the large text clip" clip_count_is "$CLIPS" 3
wait_for 30 "the large text to be written" bash -c "'$DUMP' '$CLIPS/Clip0.img' | grep -q '^1	'"
"$DUMP" "$CLIPS/Clip0.img" >"$W/dump"
[ "$(grep -c '^[0-9]*	' "$W/dump")" -eq 1 ] || fail "the large text is stored in more than one form: $(cat "$W/dump")"
grep -qx "1		$(((70 << 20) + 1))" "$W/dump" || fail "the large text is not whole: $(cat "$W/dump")"
rm -f "$W/large.txt"
pass "a 70 MiB text is stored in one form"

# ---- a format over 256 MiB is left out, its name noted ----
printf 'small text' >"$W/small"
own_with "$W/huge.log" --serve UTF8_STRING="$W/small" --huge application/x-tansy-huge=$((300 << 20))
wait_for 10 "the clip beside the huge format" clip_count_is "$CLIPS" 4
sleep 0.5
"$DUMP" "$CLIPS/Clip0.img" >"$W/dump"
grep -q "^1	" "$W/dump" || fail "the text beside the huge format is missing: $(cat "$W/dump")"
grep -q "x-tansy-huge" "$W/dump" && fail "the huge format was stored"
grep -q 'application/x-tansy-huge' "$E2E_TMP/program.log" || fail "the left-out format is not named"
pass "a format over 256 MiB is left out and named"
