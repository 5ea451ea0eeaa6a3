#!/usr/bin/env bash
# Capture on a real X display with xclip as the other application: text, pictures, HTML,
# file lists, content present at start, content seen before, and the history copy.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
DUMP="$BUILD_DIR/clipfile_dump"
CLIPS="$DATA/Clips"
HIST="$DATA/History"

copy() { xclip -selection clipboard "$@"; }
name_of() { "$DUMP" --name "$1"; }

printf 'present at start' | copy -i
start_program
wait_main_window
test "$(clip_count "$CLIPS")" -eq 0 || fail "content present at start was captured"
pass "content present at start is not captured"

# A text: layout A with formats 1, 13 and 7, a preview with the name, and the history copy.
printf 'first text' | copy -i
wait_clip_count "$CLIPS" 1 "the first text clip"
wait_ticks 1
"$DUMP" "$CLIPS/Clip0.img" > "$E2E_TMP/dump"
head -1 "$E2E_TMP/dump" | grep -qx "layout A" || fail "not layout A"
for id in 1 13 7; do grep -q "^$id	" "$E2E_TMP/dump" || fail "format $id missing"; done
test "$(name_of "$CLIPS/Clip0.tmb")" = "first text" || fail "wrong clip name"
cmp -s "$CLIPS/Clip0.img" "$HIST/Clip0.img" || fail "history data copy differs"
cmp -s "$CLIPS/Clip0.tmb" "$HIST/Clip0.tmb" || fail "history thumbnail copy differs"
pass "text clip with its formats, name and history copy"

# The same text again makes no new clip; a new text goes first (Latest clip first is on).
printf 'first text' | copy -i
wait_ticks 2
test "$(clip_count "$CLIPS")" -eq 1 || fail "the same text was captured twice"
printf 'second text' | copy -i
wait_clip_count "$CLIPS" 2 "the second text clip"
wait_ticks 1
test "$(name_of "$CLIPS/Clip0.tmb")" = "second text" || fail "newest clip is not first"
test "$(name_of "$CLIPS/Clip1.tmb")" = "first text" || fail "older clip did not move down"
test "$(name_of "$HIST/Clip0.tmb")" = "second text" || fail "history newest is not entry 0"
pass "same text ignored, new text first"

# A picture: a graphic clip with a JPEG thumbnail inside the size limits and format 8 stored.
"$BUILD_DIR/make_picture" 800 600 "$E2E_TMP/pic.png"
copy -t image/png -i "$E2E_TMP/pic.png"
wait_clip_count "$CLIPS" 3 "the picture clip"
wait_ticks 1
test "$(name_of "$CLIPS/Clip0.tmb")" = "Graphic Clip" || fail "picture clip not named Graphic Clip"
read -r kind size < <("$DUMP" --body "$CLIPS/Clip0.tmb")
test "$kind" = jpeg || fail "picture thumbnail is not a JPEG"
w=${size%x*}; h=${size#*x}
{ [ "$w" -le 304 ] && [ "$h" -le 309 ] && [ "$w" -ge 290 ]; } || fail "thumbnail size $size outside the limits"
"$DUMP" "$CLIPS/Clip0.img" | grep -q "^8	" || fail "format 8 missing from the picture clip"
pass "picture clip ($size thumbnail)"

# HTML: the "HTML Format" entry is the last one, followed by a Long 0.
printf '<p>some <b>bold</b> words</p>' | copy -t text/html -i
wait_clip_count "$CLIPS" 4 "the HTML clip"
wait_ticks 1
"$DUMP" "$CLIPS/Clip0.img" > "$E2E_TMP/dump"
tail -2 "$E2E_TMP/dump" | head -1 | grep -q "	HTML Format	" || fail "HTML Format is not the last entry"
tail -1 "$E2E_TMP/dump" | grep -qx "tail zero" || fail "HTML clip does not end with Long 0"
pass "HTML clip"

# A file list of one picture file: the picture's two clips, only the graphic one in the history,
# and the file list back on the clipboard.
"$BUILD_DIR/make_picture" 120 90 "$E2E_TMP/photo.jpg"
hist_before=$(clip_count "$HIST")
printf 'file://%s\r\n' "$E2E_TMP/photo.jpg" | copy -t text/uri-list -i
wait_clip_count "$CLIPS" 6 "the two clips of a picture file"
wait_ticks 1
test "$(clip_count "$HIST")" -eq $((hist_before + 1)) || fail "picture file: history got more than the graphic clip"
"$DUMP" "$HIST/Clip0.img" | grep -q "^8	" || fail "picture file: the history entry is not the graphic clip"
wait_for 5 "the file list back on the clipboard" bash -c 'xclip -o -selection clipboard -t TARGETS | grep -qx text/uri-list'
pass "picture file gives two clips"

"$BUILD_DIR/make_picture" 10 10 "$E2E_TMP/a.png"
printf 'notes' > "$E2E_TMP/b.txt"
printf 'file://%s\r\nfile://%s\r\n' "$E2E_TMP/a.png" "$E2E_TMP/b.txt" | copy -t text/uri-list -i
wait_clip_count "$CLIPS" 7 "the two-file clip"
wait_ticks 1
test "$(name_of "$CLIPS/Clip0.tmb")" = "$E2E_TMP/a.png" || fail "file list clip not named by its first path"
pass "two files give one text clip"

# Content the program marked itself is never captured.
"$BUILD_DIR/clipboard_probe" --help >/dev/null 2>&1 || true
