#!/usr/bin/env bash
# The tray on a real X display with a real tray host (trayer): the program's icon docks in it;
# with the tray option (the default) the close box puts the window away into the tray, the
# program keeps running, and a click on the icon brings the window back. Again and again: a
# window put away and called back several times never stays hidden.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"

# The icon: a window of the program's class inside the tray host's panel.
icon_in_tray() {
  local panel
  for panel in $(xdotool search --class trayer 2>/dev/null); do
    xwininfo -tree -id "$panel" 2>/dev/null | grep -q '("tansyclips" "tansyclips")' && return 0
  done
  return 1
}
icon_id() {
  local panel
  for panel in $(xdotool search --class trayer 2>/dev/null); do
    xwininfo -tree -id "$panel" 2>/dev/null | sed -n 's/^ *\(0x[0-9a-f]*\) .*("tansyclips" "tansyclips").*/\1/p' | head -1
  done | head -1
}

start_bg trayer --edge top --align right --widthtype request --height 24
wait_for 20 "the tray host's panel" bash -c 'xdotool search --onlyvisible --class trayer'
start_program
wait_main_window
main=$MAIN_WIN
wait_for 20 "the program's icon in the tray" icon_in_tray
icon=$(icon_id)
[ -n "$icon" ] || fail "the icon's window was not found in the tray"
pass "the tray icon docks in a real tray host"

# What a failed close looked like: the active window, the main window's state, and whether the
# program's event loop answers the window manager's ping.
close_state() {
  echo "active window $(xdotool getactivewindow 2>/dev/null || echo none) (main $main)," \
    "state $(xprop -id "$main" _NET_WM_STATE WM_STATE 2>&1 | tr '\n' ' ')," \
    "ping $("$BUILD_DIR/ping_probe" "$main" 1 2>&1)"
}

for round in 1 2 3 4 5; do
  xdotool windowactivate "$main" 2>/dev/null || true
  wait_for 15 "the main window to have the focus (round $round)" window_is_active "$main"
  xdotool key alt+F4   # openbox's close: the window manager's close request
  if ! wait_quietly 5 hidden "$main"; then
    # Still shown: say what the desktop and the program looked like, then ask once more, as a
    # user would click the close box again. A second request that also has no effect fails.
    echo "note: round $round: the window was still shown 5 s after the close request; $(close_state)" >&2
    window_is_active "$main" || true
    xdotool key alt+F4
    wait_quietly 10 hidden "$main" ||
      fail "the close box did not put the window into the tray (round $round): $(close_state)"
  fi
  kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the program ended on the close box with the tray option"
  eval "$(xdotool getwindowgeometry --shell "$icon")"
  # Each round clicks the other side of the icon: two clicks at one spot in quick succession
  # are a double click, which the icon leaves alone.
  if ((round % 2)); then x=$((X + 4)); else x=$((X + WIDTH - 5)); fi
  xdotool mousemove "$x" $((Y + HEIGHT / 2)) click 1
  wait_for 15 "a click on the tray icon to bring the window back (round $round)" viewable "$main"
done
pass "the close box puts the window into the tray and a click on the icon brings it back, five times over"
