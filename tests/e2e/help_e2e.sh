#!/usr/bin/env bash
# The window explains itself on a real X display: the help panel's picture follows the pointer
# over real controls (a row with a clip, the Clipboard header, the panel itself) and stays while
# Ctrl is held; a click on the panel minimises the window; F1 hands the path of the manual's
# first page to the desktop's opener (a recording xdg-open first in PATH), and every page of the
# manual is HTML whose links all lead to files that exist. A new user is greeted by the welcome
# window, whose closing turns it off and opens the manual. Set E2E_SCREENSHOTS_DIR to keep the
# pictures of the help panel and the welcome window.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
SHOT="$BUILD_DIR/screenshot"
OPENED="$E2E_TMP/opened"

record_opener

# The help panel's upper part (its title and first lines), in the lower right of the window.
help_shot() { "$SHOT" "$1" $((X + 550)) $((Y + 434)) 236 100 || fail "no picture of the help panel"; }
help_is() { help_shot "$E2E_TMP/now.png" && cmp -s "$E2E_TMP/now.png" "$1"; }
help_is_not() { help_shot "$E2E_TMP/now.png" && ! cmp -s "$E2E_TMP/now.png" "$1"; }
opened_lines() { test -s "$OPENED" && test "$(wc -l <"$OPENED")" -ge "$1"; }

start_program
wait_main_window
printf 'a clip to point at' | xclip -selection clipboard -i
wait_clip_count "$DATA/Clips" 1 "the text clip"
wait_ticks 1
window_geometry "$MAIN_WIN"
export X Y
export -f help_shot help_is help_is_not
export SHOT E2E_TMP

xdotool mousemove 0 0
help_shot "$E2E_TMP/start.png"
hover_first_clipboard_row
wait_for 10 "the help panel to tell about the row" help_is_not "$E2E_TMP/start.png"
help_shot "$E2E_TMP/row.png"
test "$("$SHOT" --ink $((X + 550)) $((Y + 434)) 236 100)" -gt 200 || fail "the help panel shows no text over a row"

xdotool mousemove $((X + 80)) $((Y + 10))
wait_for 10 "the help panel to tell about the Clipboard header" help_is_not "$E2E_TMP/row.png"
help_shot "$E2E_TMP/header.png"
cmp -s "$E2E_TMP/header.png" "$E2E_TMP/start.png" && fail "the header's help looks like the start text"
xdotool mousemove $((X + 40)) $((Y + 107))
wait_for 10 "the row's help to come back" help_is "$E2E_TMP/row.png"
pass "the help panel follows the pointer: row, header, row again"

# Ctrl held: the pointer goes over the header to the panel and the row's help stays.
xdotool keydown ctrl
xdotool mousemove $((X + 80)) $((Y + 10))
xdotool mousemove $((X + 660)) $((Y + 480))
wait_ticks 2
xdotool mousemove $((X + 665)) $((Y + 485))
help_is "$E2E_TMP/row.png" || fail "the help panel changed while Ctrl was held"
xdotool keyup ctrl
pass "holding Ctrl freezes the help panel on the way to it"

xdotool mousemove $((X + 662)) $((Y + 482))
wait_for 10 "the panel's own help" help_is_not "$E2E_TMP/row.png"
help_shot "$E2E_TMP/panel.png"
cmp -s "$E2E_TMP/panel.png" "$E2E_TMP/header.png" && fail "the panel's own help looks like the header's"
if [ -n "${E2E_SCREENSHOTS_DIR:-}" ]; then
  xdotool mousemove $((X + 40)) $((Y + 107))
  wait_for 10 "the row's help for the picture" help_is "$E2E_TMP/row.png"
  "$SHOT" "$E2E_SCREENSHOTS_DIR/help-panel.png" $((X + 546)) $((Y + 430)) 246 124
  xdotool mousemove $((X + 662)) $((Y + 482))
  wait_for 10 "the panel's own help" help_is "$E2E_TMP/panel.png"
fi
xdotool click 1
wait_for 10 "a click on the help panel to minimise the window" bash -c "! xwininfo -id $MAIN_WIN | grep -q IsViewable"
pass "a click on the help panel minimises the window"

activate_window "$MAIN_WIN"
xdotool key F1
wait_for 10 "F1 to hand a page to xdg-open" opened_lines 1
page=$(head -n 1 "$OPENED")
test "$page" = "$BUILD_DIR/assets/Help/1.htm" || fail "F1 opened '$page'"
pass "F1 hands the manual's first page to the desktop's opener"

# Every page: an HTML document with a title, each link and picture leading to a file that exists.
pages=("$(dirname "$page")"/*.htm)
test "${#pages[@]}" -ge 8 || fail "the manual has ${#pages[@]} pages"
for p in "${pages[@]}"; do
  grep -qi '^<!DOCTYPE html>' "$p" || fail "$p does not start as HTML"
  grep -q '<title>[^<]' "$p" || fail "$p has no title"
  grep -q '</html>' "$p" || fail "$p is cut short"
  grep -oE '(href|src)="[^"]*"' "$p" | sed -E 's/^(href|src)="//; s/"$//' | while read -r link; do
    case "$link" in http://* | https://* | mailto:*) continue ;; esac
    target=${link%%#*}
    [ -z "$target" ] && continue
    test -f "$(dirname "$p")/$target" || fail "$(basename "$p") links to $link, which is not there"
  done
done
pass "the ${#pages[@]} pages of the manual are HTML and all their links resolve"
stop_process "$PROGRAM_PID"

# A new user: the welcome window comes, its box checked; closing it turns it off and opens the
# manual at its first page.
rm "$DATA/ClipQuib.def"
start_program
wait_for 20 "the welcome window" window_with_title "^ Tansy Clips\$"
welcome=$(xdotool search --name "^ Tansy Clips\$" | head -1)
wait_for 10 "the welcome window to show" viewable "$welcome"
wait_main_window
if [ -n "${E2E_SCREENSHOTS_DIR:-}" ]; then
  eval "$(xdotool getwindowgeometry --shell "$welcome" | sed 's/^/W_/')"
  "$SHOT" "$E2E_SCREENSHOTS_DIR/welcome.png" $((W_X - 1)) $((W_Y - 22)) $((W_WIDTH + 2)) $((W_HEIGHT + 23))
fi
activate_window "$welcome"
xdotool key Return
wait_for 10 "closing the welcome to open the manual" opened_lines 2
test "$(sed -n 2p "$OPENED")" = "$BUILD_DIR/assets/Help/1.htm" || fail "the welcome opened '$(sed -n 2p "$OPENED")'"
welcome_off() { test "$(od -An -tu2 -j $((0x8A)) -N2 "$DATA/ClipQuib.def" | tr -d ' ')" = 1; }
wait_for 10 "the welcome to be turned off in the settings" welcome_off
stop_process "$PROGRAM_PID"
start_program
wait_main_window
wait_ticks 2
window_with_title "^ Tansy Clips\$" && fail "the welcome window came again after it was turned off"
pass "the welcome greets a new user, turns itself off and opens the manual"
