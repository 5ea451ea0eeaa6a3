#!/usr/bin/env bash
# LibreOffice Writer and Calc, the real programs, on the test's display:
# - a Writer copy (bold, a link, a list, a table, a picture) is captured without changing the
#   document: it stays unchanged and Ctrl+Q closes Writer without a "Save changes" question;
# - that clip pasted into a new document builds the same document body as a direct paste;
# - the picture alone is stored once, not once more in each of LibreOffice's own encodings;
# - a Calc range pasted from its clip keeps its formula;
# - a copy made right before Writer closes is kept (Writer hands its clipboard over on exit).
# LibreOffice runs with a throwaway profile that skips its first-start dialogs; the documents
# are asked about through its own scripting bridge (tools/office_uno.py).
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
TOOLS="$(cd "$(dirname "$0")" && pwd)/tools"
DUMP="$BUILD_DIR/clipfile_dump"
DRIVER="$BUILD_DIR/paste_driver"
CLIPS="$DATA/Clips"
W="$E2E_TMP/work"
PIPE="tansy_office_e2e_$$"
mkdir -p "$W/profile/user"

# The system's python, which has LibreOffice's bridge (python3-uno), not another one on the PATH.
# Each question is bounded: an office that hangs fails the test instead of stalling it.
uno() { timeout 120 /usr/bin/python3 "$TOOLS/office_uno.py" "$PIPE" "$@"; }
doc_text_has() { uno text "$1" | grep -qF "$2"; }
cell_formula_set() { [ -n "$(uno formula "$1" "$2")" ]; }

# A returning user's profile: no tip of the day, no "what's new", no document recovery.
cat >"$W/profile/user/registrymodifications.xcu" <<'XCU'
<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Common/Misc"><prop oor:name="FirstRun" oor:op="fuse"><value>false</value></prop></item>
<item oor:path="/org.openoffice.Office.Common/Misc"><prop oor:name="ShowTipOfTheDay" oor:op="fuse"><value>false</value></prop></item>
<item oor:path="/org.openoffice.Setup/Office"><prop oor:name="ooSetupLastVersion" oor:op="fuse"><value>7.4</value></prop></item>
<item oor:path="/org.openoffice.Office.Recovery/AutoSave"><prop oor:name="Enabled" oor:op="fuse"><value>false</value></prop></item>
<item oor:path="/org.openoffice.Office.Recovery/RecoveryInfo"><prop oor:name="Enabled" oor:op="fuse"><value>false</value></prop></item>
</oor:items>
XCU

# start_office [DOCUMENT]: LibreOffice on this display with the throwaway profile, answering
# office_uno.py on $PIPE; its pid in OFFICE_PID. It draws with GTK, as on the usual desktops
# (LibreOffice's own X11 drawing layer never hands its clipboard to a clipboard manager).
start_office() {
  SAL_USE_VCLPLUGIN=gtk3 start_bg soffice "-env:UserInstallation=file://$W/profile" --norestore --nologo \
    "--accept=pipe,name=$PIPE;urp;" "$@"
  OFFICE_PID=$LAST_PID
}
# office_window TITLE: the id of the shown window whose title starts with TITLE.
office_window() {
  wait_for 120 "the window '$1'" bash -c "xdotool search --onlyvisible --name '^$1' | grep -q ."
  xdotool search --onlyvisible --name "^$1" | head -1
}
# new_document writer|calc: a new empty document; its title ("Untitled 2") in NEW_TITLE, its
# window in NEW_WIN.
new_document() {
  local title
  title=$(uno new "$1") ||
    fail "no new $1 document (the scripting bridge's exit status $?; LibreOffice $(office_ended && echo 'has ended' || echo 'still runs'))"
  NEW_TITLE=${title%% - *}
  NEW_WIN=$(office_window "$title")
}
office_ended() { [ -z "$(owned_processes "$OFFICE_PID")" ]; }
shown_windows() { xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null | sort -u | tr '\n' ';'; }
# wait_office_closed WHAT: LibreOffice ends within 60 s, asking nothing.
wait_office_closed() {
  local end=$((SECONDS + 60))
  until office_ended; do
    [ $SECONDS -ge $end ] && fail "LibreOffice did not close after $1; windows shown: $(shown_windows)"
    sleep 0.1
  done
}
# offers_object: the clipboard offers LibreOffice's own embedded form of a selection.
offers_object() { xclip -selection clipboard -o -t TARGETS | grep -q 'x-openoffice-embed-source-xml'; }
# paste_clip CLIP WINDOW OUT: the paste engine pastes the clip file into the window; the driver's
# pid in DRIVER_PID. It owns the clipboard until another copy replaces it, and is stopped only
# after that: LibreOffice asks the clipboard's owner at any moment (a window coming forward), and
# waits for good when that owner ends before it answers.
paste_clip() {
  "$DRIVER" "$1" "$2" "$DATA" "$E2E_TMP/driver" >"$3" 2>>"$E2E_TMP/others.log" &
  DRIVER_PID=$!
  wait_for 30 "the paste of $1" grep -q '^pasted ' "$3"
}

"$BUILD_DIR/make_picture" 120 80 "$W/pic.png" || fail "making the picture"
# write_document TEXT FILE: a Writer document in flat XML opening with TEXT, then bold words, a
# link, a list, a table and a picture in the last paragraph.
write_document() {
  cat >"$2" <<DOC
<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 xmlns:xlink="http://www.w3.org/1999/xlink"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:automatic-styles>
  <style:style style:name="Bold" style:family="text"><style:text-properties fo:font-weight="bold"/></style:style>
 </office:automatic-styles>
 <office:body><office:text>
  <text:p>$1 and <text:span text:style-name="Bold">bold words</text:span> with <text:a xlink:type="simple" xlink:href="https://example.org/">a link</text:a>.</text:p>
  <text:list><text:list-item><text:p>first item</text:p></text:list-item><text:list-item><text:p>second item</text:p></text:list-item></text:list>
  <table:table table:name="Prices"><table:table-column table:number-columns-repeated="2"/>
   <table:table-row><table:table-cell><text:p>apples</text:p></table:table-cell><table:table-cell><text:p>3</text:p></table:table-cell></table:table-row>
   <table:table-row><table:table-cell><text:p>pears</text:p></table:table-cell><table:table-cell><text:p>5</text:p></table:table-cell></table:table-row>
  </table:table>
  <text:p>Below the table<draw:frame draw:name="Picture" text:anchor-type="as-char" svg:width="1.2in" svg:height="0.8in"><draw:image><office:binary-data>$(base64 -w0 "$W/pic.png")</office:binary-data></draw:image></draw:frame> and the end.</text:p>
 </office:text></office:body>
</office:document>
DOC
}
write_document "Plain words" "$W/doc.fodt"
write_document "Copied just before closing" "$W/closing.fodt"
cat >"$W/sheet.fods" <<'SHEET'
<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
 <office:body><office:spreadsheet><table:table table:name="Sheet1"><table:table-row>
  <table:table-cell office:value-type="float" office:value="3"><text:p>3</text:p></table:table-cell>
  <table:table-cell office:value-type="float" office:value="5"><text:p>5</text:p></table:table-cell>
  <table:table-cell table:formula="of:=[.A1]*[.B1]+1" office:value-type="float" office:value="16"><text:p>16</text:p></table:table-cell>
 </table:table-row></table:table></office:spreadsheet></office:body>
</office:document>
SHEET

# ---- the direct paste, before the program runs: what a paste of the clip must build ----
start_office "$W/doc.fodt"
DOC_WIN=$(office_window "doc.fodt - LibreOffice Writer")
activate_window "$DOC_WIN"
uno select doc.fodt || fail "selecting the Writer document"
xdotool key ctrl+c
wait_for 30 "Writer to own the clipboard" offers_object
new_document writer
activate_window "$NEW_WIN"
xdotool key ctrl+v
wait_for 30 "the direct paste" doc_text_has "$NEW_TITLE" "second item"
uno store "$NEW_TITLE" "$W/direct.odt" || fail "storing the direct paste"
uno discard "$NEW_TITLE" || fail "closing the direct paste"

# ---- the Writer copy, captured ----
start_program
wait_main_window
# The program takes what the clipboard holds at its start as seen: another copy comes between,
# so the same selection copied again is a new content.
printf 'between the copies' | xclip -selection clipboard -i
wait_clip_count "$CLIPS" 1 "the text clip"
activate_window "$DOC_WIN"
xdotool key ctrl+c
wait_clip_count "$CLIPS" 2 "the Writer clip"
wait_ticks 2
"$DUMP" "$CLIPS/Clip0.img" >"$W/writer.dump"
grep -q 'x-openoffice-objectdescriptor-xml' "$W/writer.dump" || fail "the object descriptor is missing: $(cat "$W/writer.dump")"
grep -q 'x-openoffice-embed-source-xml' "$W/writer.dump" || fail "the embed source is missing: $(cat "$W/writer.dump")"
grep -qi 'link' "$W/writer.dump" && fail "a link format was stored: $(cat "$W/writer.dump")"
[ "$(uno modified doc.fodt)" = unchanged ] || fail "capturing the copy changed the Writer document"
pass "a Writer copy is captured with LibreOffice's object and leaves the document unchanged"

new_document writer
paste_clip "$CLIPS/Clip0.img" "$NEW_WIN" "$W/driver1.out"
wait_for 30 "the clip's content in the new document" doc_text_has "$NEW_TITLE" "second item"
uno store "$NEW_TITLE" "$W/pasted.odt" || fail "storing the pasted clip"
uno discard "$NEW_TITLE" || fail "closing the pasted clip's document"
WRITER_DRIVER_PID=$DRIVER_PID
/usr/bin/python3 "$TOOLS/office_uno.py" structure "$W/direct.odt" >"$W/direct.tree"
/usr/bin/python3 "$TOOLS/office_uno.py" structure "$W/pasted.odt" >"$W/pasted.tree"
grep -q 'table:table$' "$W/direct.tree" && grep -q 'text:list$' "$W/direct.tree" && grep -q 'draw:frame' "$W/direct.tree" \
  || fail "the direct paste lacks the table, the list or the picture: $(cat "$W/direct.tree")"
diff -u "$W/direct.tree" "$W/pasted.tree" >"$W/tree.diff" \
  || fail "the pasted clip builds another document than a direct paste: $(cat "$W/tree.diff")"
pass "the Writer clip pastes the same table, list, link and anchored picture as a direct paste"

# ---- the picture alone: LibreOffice offers it as a bitmap, its own bitmap, EMF, WMF and its own
# metafile, all of the same pixels; the clip keeps the picture once ----
activate_window "$DOC_WIN"
uno picture doc.fodt || fail "selecting the picture"
xdotool key ctrl+c
wait_clip_count "$CLIPS" 3 "the Writer picture clip"
wait_ticks 2
"$DUMP" "$CLIPS/Clip0.img" >"$W/picture.dump"
"$DUMP" --bitmap "$CLIPS/Clip0.img" | grep -qE '^120x80 (24|32)$' \
  || fail "the stored bitmap is $("$DUMP" --bitmap "$CLIPS/Clip0.img"): $(cat "$W/picture.dump")"
grep -qiE 'x-openoffice-(bitmap|emf|wmf|gdimetafile)' "$W/picture.dump" \
  && fail "an office copy of the same picture was stored: $(cat "$W/picture.dump")"
bitmap=$(awk -F'\t' '$1 == 8 {print $3}' "$W/picture.dump")
data=$(stat -c %s "$CLIPS/Clip0.img")
[ $((data * 10)) -lt $((bitmap * 12)) ] \
  || fail "the picture clip's data file takes $data bytes for a bitmap of $bitmap: $(cat "$W/picture.dump")"
pass "a Writer picture is stored once ($data bytes for a bitmap of $bitmap)"

# ---- a Calc range with a formula ----
uno open "$W/sheet.fods" || fail "opening the spreadsheet"
SHEET_WIN=$(office_window "sheet.fods - LibreOffice Calc")
activate_window "$SHEET_WIN"
uno select sheet.fods A1:C1 || fail "selecting the range"
xdotool key ctrl+c
wait_clip_count "$CLIPS" 4 "the Calc clip"
wait_ticks 2
[ "$("$DUMP" --text "$CLIPS/Clip0.img")" = $'3\t5\t16' ] || fail "the Calc clip holds '$("$DUMP" --text "$CLIPS/Clip0.img")'"
stop_process "$WRITER_DRIVER_PID"
# Calc offers its picture of the range as a bitmap and once more as its own bitmap.
"$DUMP" "$CLIPS/Clip0.img" >"$W/calc.dump"
"$DUMP" --bitmap "$CLIPS/Clip0.img" >/dev/null || fail "the range's picture is missing: $(cat "$W/calc.dump")"
grep -q 'x-openoffice-bitmap' "$W/calc.dump" && fail "Calc's own bitmap of the same picture was stored: $(cat "$W/calc.dump")"
new_document calc
paste_clip "$CLIPS/Clip0.img" "$NEW_WIN" "$W/driver2.out"
wait_for 30 "the pasted range" cell_formula_set "$NEW_TITLE" C1
formula=$(uno formula "$NEW_TITLE" C1)
[ "$formula" = "=A1*B1+1" ] || fail "the pasted range holds '$(uno formula "$NEW_TITLE" A1)', '$(uno formula "$NEW_TITLE" B1)', '$formula' in A1 to C1, not the formula; the clip: $("$DUMP" "$CLIPS/Clip0.img")"
uno discard "$NEW_TITLE" || fail "closing the pasted range's document"
uno discard "sheet.fods" || fail "closing the spreadsheet"
pass "a Calc range pasted from its clip keeps its formula"

# ---- closing Writer after the copy ----
activate_window "$DOC_WIN"
xdotool key ctrl+q
wait_office_closed "Ctrl+Q (a 'Save changes' question?)"
pass "Writer closes without asking to save the document the copy came from"

# ---- a copy right before Writer closes ----
start_office "$W/closing.fodt"
DOC_WIN=$(office_window "closing.fodt - LibreOffice Writer")
activate_window "$DOC_WIN"
uno select closing.fodt || fail "selecting the Writer document"
xdotool key ctrl+c ctrl+q
wait_office_closed "Ctrl+Q"
stop_process "$DRIVER_PID"
wait_clip_count "$CLIPS" 5 "the copy of the closed Writer"
"$DUMP" --text "$CLIPS/Clip0.img" | grep -q "Copied just before closing" \
  || fail "the newest clip is not the closed Writer's copy: $("$DUMP" --text "$CLIPS/Clip0.img")"
pass "a copy made right before Writer closes is kept"
