#!/usr/bin/env bash
# The installed program: `cmake --install` into a temporary root (DESTDIR), the desktop entry
# and AppStream metadata checked by the desktop's own tools, then the installed binary started
# from a folder outside the build tree. It finds its own files there: the window icon, the
# capture sound (the program's file lookups are traced) and the help page that "Help" hands to
# the desktop (xdg-open, here a recording script first in PATH). --show brings the running copy
# forward; --help and --version answer without a display; the start-with-session box writes a
# valid autostart entry.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
ROOT="$E2E_TMP/root"
FILES="$ROOT/usr/share/tansyclips"
PROGRAM="$ROOT/usr/bin/tansyclips"

DESTDIR="$ROOT" cmake --install "$BUILD_DIR" --prefix /usr >"$E2E_TMP/install.log" 2>&1 \
  || { cat "$E2E_TMP/install.log" >&2; fail "cmake --install into a temporary root"; }
for f in "$PROGRAM" "$FILES/ping.wav" "$FILES/Help/1.htm" "$ROOT/usr/share/applications/tansyclips.desktop" \
         "$ROOT/usr/share/icons/hicolor/scalable/apps/tansyclips.svg"; do
  test -f "$f" || fail "not installed: ${f#$ROOT}"
done
for size in 16 22 24 32 48 64 128 256; do
  test -f "$ROOT/usr/share/icons/hicolor/${size}x${size}/apps/tansyclips.png" || fail "no ${size}x${size} icon"
done
desktop-file-validate "$ROOT/usr/share/applications/tansyclips.desktop" || fail "desktop-file-validate"
metainfo=("$ROOT"/usr/share/metainfo/*.metainfo.xml)
test "${#metainfo[@]}" -eq 1 && test -f "${metainfo[0]}" || fail "no single metainfo file"
appstreamcli validate --no-net "${metainfo[0]}" >"$E2E_TMP/appstream.log" 2>&1 \
  || { cat "$E2E_TMP/appstream.log" >&2; fail "appstreamcli validate"; }
grep -q '<launchable type="desktop-id">tansyclips.desktop</launchable>' "${metainfo[0]}" || fail "metainfo names no launchable"
grep -q 'docs/mainwindow-96dpi.png</image>' "${metainfo[0]}" || fail "metainfo shows no screenshot"
pass "installed files, desktop entry and metainfo"

# Help and version need no display.
version=$(env -u DISPLAY "$PROGRAM" --version) || fail "--version failed"
[[ "$version" =~ ^tansyclips\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version printed '$version'"
help=$(env -u DISPLAY "$PROGRAM" --help) || fail "--help failed"
[[ "$help" == *--show* ]] || fail "--help does not list --show"
if "$PROGRAM" --no-such-option 2>"$E2E_TMP/bad-option.log"; then fail "an unknown option was accepted"; fi
grep -q "no-such-option" "$E2E_TMP/bad-option.log" || fail "the unknown option is not named"
pass "--version, --help and an unknown option"

mkdir -p "$E2E_TMP/bin" "$E2E_TMP/elsewhere"
cat > "$E2E_TMP/bin/xdg-open" <<SCRIPT
#!/bin/sh
printf '%s\n' "\$@" >> "$E2E_TMP/opened"
SCRIPT
chmod +x "$E2E_TMP/bin/xdg-open"
export PATH="$E2E_TMP/bin:$PATH"
cd "$E2E_TMP/elsewhere"

# First start writes the settings; the capture sound is then switched on (-1 at 0x125).
start_bg "$PROGRAM"
wait_main_window
stop_process "$LAST_PID"
printf '\xff\xff' | dd of="$DATA/ClipQuib.def" bs=1 seek=$((0x125)) conv=notrunc status=none

start_bg "$PROGRAM"
program=$LAST_PID
wait_main_window
win=$MAIN_WIN
icons=$(xprop -id "$win" _NET_WM_ICON)
[[ "$icons" == *"Icon (16 x 16)"* ]] || fail "the window has no icon from the installed files"

# "Help" in the main button panel (the viewer shows it while no clip is hovered); clicked again
# while the window is still busy starting.
window_geometry "$win"
click_help() {
  xdotool mousemove $((X + 669)) $((Y + 121)) click 1
  local end=$((SECONDS + 3))
  while [ $SECONDS -lt $end ]; do test -s "$E2E_TMP/opened" && return 0; sleep 0.1; done
  return 1
}
click_help || click_help || click_help || fail "Help handed no page to the desktop"
opened=$(sort -u "$E2E_TMP/opened")
test "$opened" = "$FILES/Help/1.htm" || fail "Help opened '$opened'"
pass "Help opens the installed help page"

# "Start with the desktop session", under the favourite-program buttons: a click writes an
# autostart entry that starts this binary and that the desktop's tools accept; another removes it.
ENTRY="$HOME/.config/autostart/tansyclips.desktop"
xdotool mousemove $((X + 600)) $((Y + 319)) click 1
wait_for 5 "the autostart entry" test -s "$ENTRY"
desktop-file-validate "$ENTRY" || fail "the autostart entry is not a valid desktop entry"
grep -qx "Exec=$PROGRAM" "$ENTRY" || fail "the autostart entry does not start $PROGRAM: $(grep Exec "$ENTRY")"
xdotool mousemove $((X + 600)) $((Y + 319)) click 1
wait_for 5 "the autostart entry to go" test ! -e "$ENTRY"
pass "the start-with-session box writes and removes a valid autostart entry"

# Every file the window thread looks at from now on, to see where it finds its sound.
start_bg strace -qq -e trace=%file -o "$E2E_TMP/files.trace" -p "$program"
tracer=$LAST_PID
wait_for 10 "the trace to attach" grep -Eq '^TracerPid:[[:space:]]*[1-9]' "/proc/$program/status"
printf 'installed copy' | xclip -selection clipboard -i
wait_clip_count "$DATA/Clips" 1 "the captured clip"
sound_found() {
  local lookups
  lookups=$(grep -F "\"$FILES/ping.wav\"" "$E2E_TMP/files.trace" || true)
  [[ "$lookups" == *"= 0"* ]]
}
wait_for 5 "the capture sound looked up in the installed data folder" sound_found
pass "the capture sound is found in ${FILES#$ROOT}"
stop_process "$tracer"

# --show: a second start brings the minimised first copy back and ends.
xdotool windowminimize "$win"
wait_for 5 "the window to be minimised" bash -c "! xdotool search --onlyvisible --name ' Tansy Clips' | grep -qx $win"
status=0
timeout 30 "$PROGRAM" --show >"$E2E_TMP/show.log" 2>&1 || status=$?
[ "$status" = 0 ] || fail "tansyclips --show ended with status $status: $(grep -v XDG_RUNTIME "$E2E_TMP/show.log")"
wait_for 5 "the first copy to be shown again" bash -c "xdotool search --onlyvisible --name ' Tansy Clips' | grep -qx $win"
kill -0 "$program" || fail "the first copy ended"
test "$(xdotool search --name ' Tansy Clips' | wc -l)" -eq 1 || fail "a second main window appeared"
pass "--show brings the running copy forward"
