#!/usr/bin/env bash
# The program's X11 window calls: find a window by its exact caption and bring it to the front,
# with a window manager (openbox) and, in a second run, without one (E2E_NO_WM=1).
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
PROBE="$BUILD_DIR/windows_probe"
MODE=$([ "${E2E_NO_WM:-0}" = 1 ] && echo "without a window manager" || echo "with openbox")

start_bg "$PROBE" window "Tansy Target One" 120
start_bg "$PROBE" window "Tansy Target Two" 120
wait_for 10 "the two windows" bash -c 'xdotool search --name "^Tansy Target One$" && xdotool search --name "^Tansy Target Two$"'

one=$("$PROBE" find "Tansy Target One")
two=$("$PROBE" find "Tansy Target Two")
[ "$one" != 0 ] && [ "$two" != 0 ] && [ "$one" != "$two" ] || fail "find: one=$one two=$two"
[ "$one" = "$(xdotool search --name '^Tansy Target One$' | head -1)" ] || fail "found id differs from xdotool's"
[ "$("$PROBE" find "Tansy Target")" = 0 ] || fail "a caption prefix matched"
[ "$("$PROBE" find "tansy target one")" = 0 ] || fail "a caption in other case matched"
pass "find by exact caption ($MODE)"

# focus_of: the focused top-level as the X server sees it (xdotool), independent of the probe.
focused() { xdotool getwindowfocus -f 2>/dev/null || xdotool getwindowfocus; }
for target in One Two One; do
  id=$([ $target = One ] && echo "$one" || echo "$two")
  "$PROBE" activate "Tansy Target $target" >/dev/null || fail "activate $target reported failure"
  [ "$("$PROBE" foreground)" = "$id" ] || fail "foreground after activating $target: $("$PROBE" foreground), want $id"
  [ "$(focused)" = "$id" ] || fail "X focus after activating $target: $(focused), want $id"
done
pass "bring to front and foreground agree with the X server ($MODE)"

# A minimised window comes back when it is activated.
"$PROBE" minimise "Tansy Target One"
wait_for 5 "the window to be hidden" bash -c "xwininfo -id $one | grep -q 'IsUnMapped'"
"$PROBE" activate "Tansy Target One" >/dev/null || fail "activating a minimised window failed"
xwininfo -id "$one" | grep -q IsViewable || fail "minimised window not shown again"
[ "$("$PROBE" foreground)" = "$one" ] || fail "minimised window not in front"
pass "a minimised window is restored by activation ($MODE)"

# A window that has gone cannot be brought to the front.
"$PROBE" activate "No Such Window" >/dev/null && fail "activating a missing window succeeded"
read -r size dpi <<<"$("$PROBE" screen)"
[ "$size" = 1280x1024 ] && [ "$dpi" -gt 0 ] || fail "screen: $size $dpi"
pass "missing window refused; screen $size at $dpi dpi ($MODE)"

if [ "${E2E_NO_WM:-0}" != 1 ]; then
  E2E_NO_WM=1 bash "$0" "$1" || exit 1
fi
