#!/usr/bin/env bash
# Firefox, the real program, on the test's display: "Copy Image" of a picture on a web page
# (served by a small HTTP server of the test) is stored as one picture, not once per encoding
# Firefox offers. Firefox runs with a throwaway profile that skips its first-start pages.
source "$(dirname "$0")/lib.sh"
e2e_setup "$1"
DUMP="$BUILD_DIR/clipfile_dump"
CLIPS="$DATA/Clips"
W="$E2E_TMP/work"
mkdir -p "$W/site" "$W/profile"

# A small picture: Firefox offers it in a dozen encodings, the icon ones only up to 256 pixels.
"$BUILD_DIR/make_picture" 160 120 "$W/site/photo.png" || fail "making the picture"
cat >"$W/site/page.html" <<'PAGE'
<!DOCTYPE html>
<html><head><title>Picture page</title></head>
<body style="margin:0"><img src="photo.png" alt="" style="width:100vw;height:100vh"></body></html>
PAGE
cat >"$W/profile/user.js" <<'PREFS'
user_pref("browser.shell.checkDefaultBrowser", false);
user_pref("browser.startup.homepage_override.mstone", "ignore");
user_pref("startup.homepage_welcome_url", "");
user_pref("startup.homepage_welcome_url.additional", "");
user_pref("browser.aboutwelcome.enabled", false);
user_pref("datareporting.policy.dataSubmissionEnabled", false);
user_pref("toolkit.telemetry.reportingpolicy.firstRun", false);
user_pref("browser.sessionstore.resume_from_crash", false);
user_pref("app.update.enabled", false);
PREFS

# The page over HTTP on a free port of the loopback interface.
start_bg /usr/bin/python3 -u -m http.server --bind 127.0.0.1 --directory "$W/site" 0
SERVER_PID=$LAST_PID
wait_for 20 "the HTTP server" grep -q 'Serving HTTP on .* port [0-9]' "$E2E_TMP/others.log"
PORT=$(sed -n 's/^Serving HTTP on .* port \([0-9]*\).*/\1/p' "$E2E_TMP/others.log" | head -1)
PAGE_URL="http://127.0.0.1:$PORT/page.html"

start_program
wait_main_window
start_bg firefox-esr --no-remote --profile "$W/profile" "$PAGE_URL"
FIREFOX_PID=$LAST_PID
wait_for 120 "Firefox to show the page" bash -c "xdotool search --onlyvisible --name '^Picture page' | grep -q ."
PAGE_WIN=$(xdotool search --onlyvisible --name '^Picture page' | head -1)
activate_window "$PAGE_WIN"
window_geometry "$PAGE_WIN"

# copy_image: "Copy Image" from the picture's context menu (a window of its own; its key is Y),
# asked again if the menu or the copy did not come.
firefox_windows() { xdotool search --onlyvisible --class firefox 2>/dev/null | wc -l; }
menu_shown() { [ "$(firefox_windows)" -ge 2 ]; }
offers_picture() { xclip -selection clipboard -o -t TARGETS 2>/dev/null | grep -qx image/png; }
copy_image() {
  local attempt end
  for attempt in 1 2 3 4 5; do
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 3
    end=$((SECONDS + 10))
    until menu_shown || [ $SECONDS -ge $end ]; do sleep 0.1; done
    menu_shown && xdotool key y
    end=$((SECONDS + 10))
    until offers_picture || [ $SECONDS -ge $end ]; do sleep 0.1; done
    offers_picture && return 0
    xdotool key Escape
  done
  fail "Firefox's Copy Image did not reach the clipboard"
}

# ---- "Copy Image": one picture ----
copy_image
wait_clip_count "$CLIPS" 1 "the picture clip"
wait_ticks 2
"$DUMP" "$CLIPS/Clip0.img" >"$W/picture.dump"
"$DUMP" --bitmap "$CLIPS/Clip0.img" | grep -qE '^160x120 (24|32)$' \
  || fail "the stored bitmap is $("$DUMP" --bitmap "$CLIPS/Clip0.img"): $(cat "$W/picture.dump")"
bitmap=$(awk -F'\t' '$1 == 8 {print $3}' "$W/picture.dump")
data=$(stat -c %s "$CLIPS/Clip0.img")
[ $((data * 10)) -lt $((bitmap * 12)) ] \
  || fail "the clip's data file takes $data bytes for a bitmap of $bitmap: $(cat "$W/picture.dump")"
grep -qiE 'ico|bmp|tiff|jpeg' "$W/picture.dump" && fail "another encoding of the picture was stored: $(cat "$W/picture.dump")"
pass "Firefox's Copy Image is stored as one picture ($data bytes for a bitmap of $bitmap)"

# ---- pasted offline: the picture, not a link to the page ----
stop_process "$SERVER_PID"
start_target "$BUILD_DIR/paste_target" "Paste Target" "$W/target.out"
"$BUILD_DIR/paste_driver" "$CLIPS/Clip0.img" "$TARGET_WIN" "$DATA" "$E2E_TMP/driver" >"$W/driver.out" 2>>"$E2E_TMP/others.log" &
DRIVER_PID=$!
wait_for 30 "the paste" grep -q '^pasted ' "$W/driver.out"
copy=$(sed -n 's/^pasted //p' "$W/driver.out")
[ -f "$copy" ] || fail "no copy of the picture was made ('$copy')"
xclip -o -selection clipboard -t image/png >"$W/back.png" || fail "the picture cannot be read back"
file "$W/back.png" | grep -q 'PNG image data, 160 x 120' || fail "the picture read back is $(file "$W/back.png")"
xclip -o -selection clipboard -t text/html >"$W/back.html" || fail "no HTML on the clipboard"
grep -q "127.0.0.1" "$W/back.html" && fail "the pasted HTML still links to the page: $(cat "$W/back.html")"
grep -qF "src=\"$copy\"" "$W/back.html" || fail "the pasted HTML does not show the picture's copy: $(cat "$W/back.html")"
stop_process "$DRIVER_PID"
stop_process "$TARGET_PID"
pass "the web page's picture pastes as the picture with its own copy, not a link to the page"
