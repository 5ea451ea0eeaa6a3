#!/usr/bin/env bash
# Large pictures against the real program: a 16-bit 6000 x 4000 PNG and an 8000 x 5000 PNG
# with alpha (both past the picture reader's default allocation limit) are stored as graphic
# clips whose bitmap has the picture's size, each transferred from its owner once; a picture
# that cannot be read leaves the column and the clipboard as they were and is named once.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
DUMP="$BUILD_DIR/clipfile_dump"
CLIPS="$DATA/Clips"

start_program
wait_main_window

# own_picture FILE LOG: a program that owns FILE as image/png and logs every request it gets;
# its pid in OWNER_PID.
own_picture() {
  "$BUILD_DIR/silent_owner" --serve "image/png=$1" >"$2" 2>>"$E2E_TMP/others.log" &
  OWNER_PID=$!
  wait_for 10 "the picture's owner" grep -q '^owning' "$2"
}

owner_gone() { [ -z "$(owned_processes "$1")" ]; }

# check_picture N WIDTH HEIGHT LOG WHAT: clip N of the column is the picture, transferred once.
check_picture() {
  local n=$1 width=$2 height=$3 log=$4 what=$5 bitmap name transfers
  # A large picture takes a while to decode and write on a loaded machine.
  wait_for 90 "$what to be stored" clip_count_is "$CLIPS" "$n"
  name=$("$DUMP" --name "$CLIPS/Clip0.tmb") || fail "$what: no name"
  [ "$name" = "Graphic Clip" ] || fail "$what is stored as '$name'"
  bitmap=$("$DUMP" --bitmap "$CLIPS/Clip0.img") || fail "$what: no bitmap stored"
  [ "${bitmap% *}" = "${width}x${height}" ] || fail "$what: the bitmap is $bitmap"
  # The program marks what it captured: the owner loses the clipboard then and ends.
  wait_for 30 "the owner of $what to lose the clipboard" owner_gone "$OWNER_PID"
  transfers=$(grep -c '^request image/png$' "$log" || true)
  [ "$transfers" -eq 1 ] || fail "$what was transferred $transfers times"
}

"$BUILD_DIR/make_picture" 6000 4000 "$E2E_TMP/deep.png" deep || fail "making the 16-bit picture"
file "$E2E_TMP/deep.png" | grep -q '16-bit' || fail "the picture is not 16-bit: $(file "$E2E_TMP/deep.png")"
own_picture "$E2E_TMP/deep.png" "$E2E_TMP/deep.log"
check_picture 1 6000 4000 "$E2E_TMP/deep.log" "the 16-bit 6000 x 4000 picture"
pass "a 16-bit 6000 x 4000 picture is a graphic clip of its size, transferred once"

"$BUILD_DIR/make_picture" 8000 5000 "$E2E_TMP/alpha.png" alpha || fail "making the picture with alpha"
own_picture "$E2E_TMP/alpha.png" "$E2E_TMP/alpha.log"
check_picture 2 8000 5000 "$E2E_TMP/alpha.log" "the 8000 x 5000 picture with alpha"
[ "$("$DUMP" --bitmap "$CLIPS/Clip0.img")" = "8000x5000 32" ] || fail "the alpha was not kept"
pass "an 8000 x 5000 picture with alpha is a graphic clip of its size with its alpha, transferred once"

# ---- a picture no decoder reads: nothing stored, the owner keeps the clipboard ----
head -c 100000 /dev/urandom >"$E2E_TMP/broken.png"
own_picture "$E2E_TMP/broken.png" "$E2E_TMP/broken.log"
wait_for 15 "the broken picture to be named" grep -q 'picture on the clipboard (image/png, 100000 bytes) cannot be read' "$E2E_TMP/program.log"
wait_ticks 2
test "$(clip_count "$CLIPS")" -eq 2 || fail "a clip was stored for the unreadable picture"
owner_gone "$OWNER_PID" && fail "the unreadable picture's owner lost the clipboard"
[ "$(grep -c 'cannot be read' "$E2E_TMP/program.log")" -eq 1 ] || fail "the unreadable picture was named more than once"
stop_process "$OWNER_PID"
pass "an unreadable picture stores nothing, is named once, and stays its owner's"

# ---- once captured, a paste elsewhere still gets the owner's own bytes ----
# The program keeps the picture it republishes in a nameless file of its own (its cache
# folder, private), not in memory; the file goes when the clipboard moves on.
SPOOL="${XDG_CACHE_HOME:-$HOME/.cache}/tansyclips"
spool_held() { ls -l "/proc/$PROGRAM_PID/fd" 2>/dev/null | grep -qF "$SPOOL/"; }
"$BUILD_DIR/make_picture" 6000 4000 "$E2E_TMP/noise.png" noise || fail "making the noise picture"
own_picture "$E2E_TMP/noise.png" "$E2E_TMP/noise.log"
check_picture 3 6000 4000 "$E2E_TMP/noise.log" "the 6000 x 4000 noise picture"
xclip -o -selection clipboard -t TARGETS | grep -qx image/png || fail "image/png is no longer offered"
timeout 60 xclip -o -selection clipboard -t image/png >"$E2E_TMP/pasted.png" || fail "pasting the captured picture"
cmp -s "$E2E_TMP/noise.png" "$E2E_TMP/pasted.png" \
  || fail "the pasted picture ($(stat -c %s "$E2E_TMP/pasted.png") bytes) is not its owner's ($(stat -c %s "$E2E_TMP/noise.png") bytes)"
pass "a paste of the captured 72 MB picture gets its owner's bytes unchanged"
[ "$(stat -c %a "$SPOOL")" = 700 ] || fail "the picture's folder $SPOOL is $(stat -c %a "$SPOOL")"
[ -z "$(ls -A "$SPOOL")" ] || fail "the picture's folder shows files: $(ls -A "$SPOOL")"
spool_held || fail "the republished picture is not served from the program's file"
printf 'after the picture' | xclip -selection clipboard
wait_for 30 "the text copied after the picture" clip_count_is "$CLIPS" 4
wait_for 15 "the picture's file to be let go" bash -c "! ls -l /proc/$PROGRAM_PID/fd 2>/dev/null | grep -qF '$SPOOL/'"
pass "the republished picture lives in a private nameless file that goes when the clipboard moves on"
