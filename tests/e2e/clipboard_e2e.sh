#!/usr/bin/env bash
# The program's X11 clipboard against another application (xclip): what each kind of content
# reads as (numbered formats, sizes, "HTML Format" offsets), what the program's writing offers
# to others, and an owner that never answers.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
PROBE="$BUILD_DIR/clipboard_probe"
W="$E2E_TMP/work"
mkdir -p "$W"

# offer TARGET FILE: xclip owns the clipboard with that content until the next offer.
XCLIP_PID=""
offer() {
  [ -z "$XCLIP_PID" ] || stop_process "$XCLIP_PID"
  start_bg xclip -quiet -selection clipboard -t "$1" -i "$2"
  XCLIP_PID=$LAST_PID
  wait_for 5 "xclip to own the clipboard ($1)" bash -c "xclip -o -selection clipboard -t TARGETS | grep -qx '$1'"
}

# expect_line LISTING "LINE": the probe's listing holds that line.
expect_line() { grep -qxF "$2" <<<"$1" || fail "expected line '$2' in listing:"$'\n'"$1"; }

# ---- plain text: 1 (UTF-8 + NUL), 13 (UTF-16 + NUL), 16, 7 in that order ----
printf 'h\xc3\xa9llo' >"$W/text"
offer UTF8_STRING "$W/text"
out=$("$PROBE" list)
[ "$(cut -d' ' -f1 <<<"$out" | tr '\n' ' ')" = "1 13 16 7 " ] || fail "text formats: $out"
expect_line "$out" "1 - 7"
expect_line "$out" "13 - 12"
expect_line "$out" "16 - 4"
expect_line "$out" "7 - 7"
[ "$("$PROBE" dump 1 | od -An -tx1 | tr -d ' \n')" = "68c3a96c6c6f00" ] || fail "format 1 bytes"
[ "$("$PROBE" dump 13 | od -An -tx1 | tr -d ' \n')" = "6800e9006c006c006f000000" ] || fail "format 13 bytes"
[ "$("$PROBE" text 2>/dev/null)" = "$(printf 'h\xc3\xa9llo')" ] || fail "toolkit text"
pass "plain text maps to 1, 13, 16 and 7"

# ---- HTML: "HTML Format" whose offsets point at the HTML and the fragment ----
printf '<b>hi</b> <i>there</i>' >"$W/html"
offer text/html "$W/html"
out=$("$PROBE" list)
line=$(grep ' HTML Format ' <<<"$out") || fail "no HTML Format: $out"
"$PROBE" dump "HTML Format" >"$W/block"
size=$(stat -c %s "$W/block")
[ "${line##* }" = "$size" ] || fail "listed size ${line##* } vs $size"
val() { grep -a -m1 "^$1:" "$W/block" | cut -d: -f2 | tr -d '\r' | sed 's/^0*//'; }
sh=$(val StartHTML); eh=$(val EndHTML); sf=$(val StartFragment); ef=$(val EndFragment)
[ "$eh" = "$size" ] || fail "EndHTML $eh, block $size"
[ "$(dd if="$W/block" bs=1 skip="$sf" count=$((ef - sf)) 2>/dev/null)" = '<b>hi</b> <i>there</i>' ] || fail "fragment offsets"
[ "$(dd if="$W/block" bs=1 skip="$sh" count=1 2>/dev/null)" = '<' ] || fail "StartHTML offset"
pass "text/html maps to HTML Format with right offsets ($size bytes)"

# ---- picture: 8 (BITMAPINFOHEADER + rows) and 2 (no data) ----
"$PROBE" png 5 3 "$W/pic.png"
offer image/png "$W/pic.png"
out=$("$PROBE" list)
expect_line "$out" "8 - $((40 + 16 * 3))"   # 24 bits, rows of 15 bytes padded to 16
expect_line "$out" "2 - -1"
[ "$("$PROBE" dump 8 | head -c 16 | od -An -tx1 | tr -d ' \n')" = "28000000050000000300000001001800" ] || fail "DIB header"
pass "image/png maps to 8 and 2"

# ---- file list: 15 (DROPFILES, wide) plus FileName and FileNameW ----
touch "$W/a b.jpg"
printf 'file://%s\r\n' "$(sed 's/ /%20/g' <<<"$W/a b.jpg")" >"$W/uris"
offer text/uri-list "$W/uris"
out=$("$PROBE" list)
p="$W/a b.jpg"
n=${#p}
expect_line "$out" "15 - $((20 + (n + 1) * 2 + 2))"
grep -qE "^[0-9]+ FileName $((n + 1))$" <<<"$out" || fail "FileName: $out"
grep -qE "^[0-9]+ FileNameW $(((n + 1) * 2))$" <<<"$out" || fail "FileNameW: $out"
[ "$(grep -n '' <<<"$out" | grep -E ':(15 |[0-9]+ FileName )' | cut -d: -f1 | tr '\n' ' ')" = "1 2 " ] || fail "file list order: $out"
[ "$("$PROBE" dump FileName | tr -d '\0')" = "$p" ] || fail "FileName bytes"
pass "text/uri-list maps to 15, FileName, FileNameW"

# ---- any other target: a registered format under its own name ----
printf 'abc' >"$W/custom"
offer application/x-tansy-custom "$W/custom"
out=$("$PROBE" list)
grep -qE '^4915[0-9] application/x-tansy-custom 3$' <<<"$out" || fail "custom target: $out"
grep -qE 'TARGETS|TIMESTAMP|MULTIPLE' <<<"$out" && fail "meta-targets listed: $out"
pass "other targets are registered formats from 0xC000"

# ---- writing: what the probe sets is offered to others ----
stop_process "$XCLIP_PID"; XCLIP_PID=""
start_bg "$PROBE" set 60
SET_PID=$LAST_PID
wait_for 10 "the probe to publish" bash -c "xclip -o -selection clipboard -t TARGETS | grep -qx TansyV6"
targets=$(xclip -o -selection clipboard -t TARGETS)
for t in UTF8_STRING text/html text/uri-list application/x-tansy-test TansyV6; do
  grep -qx "$t" <<<"$targets" || fail "target $t missing after writing: $targets"
done
[ "$(xclip -o -selection clipboard -t UTF8_STRING)" = "$(printf 'h\xc3\xa9llo')" ] || fail "written text"
xclip -o -selection clipboard -t text/html | grep -q '<!--StartFragment--><b>bold</b><!--EndFragment-->' || fail "written html"
xclip -o -selection clipboard -t text/uri-list | grep -q 'file:///tmp/a%20b.txt' || fail "written file list"
[ "$(xclip -o -selection clipboard -t application/x-tansy-test)" = xyz ] || fail "written custom format"
[ "$(xclip -o -selection clipboard -t TansyV6)" = ok ] || fail "written mark"
stop_process "$SET_PID"
pass "written formats are offered under their targets"

# ---- marking adds to another owner's content; copying puts every format back ----
offer text/html "$W/html"
start_bg "$PROBE" mark 60
MARK_PID=$LAST_PID
wait_for 10 "the mark" bash -c "xclip -o -selection clipboard -t TARGETS | grep -qx Hopdrop"
targets=$(xclip -o -selection clipboard -t TARGETS)
grep -qx text/html <<<"$targets" || fail "marked content lost its html: $targets"
grep -qx TansyV6 <<<"$targets" || fail "no TansyV6: $targets"
[ "$(xclip -o -selection clipboard -t text/html)" = '<b>hi</b> <i>there</i>' ] || fail "html changed by marking"
stop_process "$MARK_PID"
offer application/x-tansy-custom "$W/custom"
start_bg "$PROBE" copy 60
COPY_PID=$LAST_PID
# Qt's owner (the probe) also lists MULTIPLE, xclip does not.
wait_for 10 "the copy" bash -c "xclip -o -selection clipboard -t TARGETS | grep -qx MULTIPLE"
xclip -o -selection clipboard -t TARGETS | grep -qx application/x-tansy-custom || fail "copied custom target"
[ "$(xclip -o -selection clipboard -t application/x-tansy-custom)" = abc ] || fail "copied custom data"
stop_process "$COPY_PID"
pass "marking keeps the content; a copy puts every format back"

# ---- an owner that never answers costs a bounded wait ----
stop_process "$XCLIP_PID"; XCLIP_PID=""
start_bg "$BUILD_DIR/silent_owner"
wait_for 5 "the silent owner" bash -c "grep -q owning '$E2E_TMP/others.log'"
start=$(date +%s%N)
out=$("$PROBE" list 2>"$W/err")
"$PROBE" text >/dev/null 2>>"$W/err"
ms=$((($(date +%s%N) - start) / 1000000))
[ -z "$out" ] || fail "a silent owner listed formats: $out"
# Two processes, each waiting at most the 2 s bound, plus their start-up.
[ "$ms" -lt 7000 ] || fail "silent owner cost $ms ms"
pass "a silent owner costs $ms ms for two probes ($(grep -o 'elapsed_ms [0-9]*' "$W/err" | tr '\n' ' '))"
