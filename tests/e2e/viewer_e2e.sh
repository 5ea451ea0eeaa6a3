#!/usr/bin/env bash
# Hovering a captured clip that holds a web address shows it in the viewer with the action
# buttons; releasing "Net" hands the address to the desktop's default handler (xdg-open, here a
# recording script first in PATH).
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
CLIPS="$DATA/Clips"

mkdir -p "$E2E_TMP/bin"
cat > "$E2E_TMP/bin/xdg-open" <<SCRIPT
#!/bin/sh
printf '%s\n' "\$@" >> "$E2E_TMP/opened"
SCRIPT
chmod +x "$E2E_TMP/bin/xdg-open"
export PATH="$E2E_TMP/bin:$PATH"

start_program
wait_for 15 "the main window" window_with_title " Tansy Clips"
sleep 1.5
printf 'https://example.org/tansy' | xclip -selection clipboard -i
wait_clip_count "$CLIPS" 1 "the web address clip"
sleep 1

main=$(xdotool search --name " Tansy Clips" | head -1)
info=$(xwininfo -id "$main")
X=$(awk '/Absolute upper-left X/ {print $NF}' <<<"$info")
Y=$(awk '/Absolute upper-left Y/ {print $NF}' <<<"$info")
# The Clipboard column's first row stands at the left, 100 pixels down; its buttons "FF", "Txt"
# and "Net" stand from the right over its right end (175 pixels), about 27 pixels each.
xdotool mousemove $((X + 40)) $((Y + 107))
sleep 0.3
xdotool mousemove $((X + 60)) $((Y + 107))
sleep 0.5
xdotool mousemove $((X + 110)) $((Y + 107))
sleep 0.3
xdotool click 1
wait_for 5 "the address to reach xdg-open" test -s "$E2E_TMP/opened"
got=$(cat "$E2E_TMP/opened")
[ "$got" = "https://example.org/tansy" ] || fail "xdg-open was given '$got'"
pass "releasing Net on a hovered web address opens it with the desktop's handler"
