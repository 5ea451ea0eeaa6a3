# Shared helpers of the end-to-end tests.
#
# A test script looks like this (CTest passes the build folder as $1):
#
#   source "$(dirname "$0")/lib.sh"
#   e2e_setup "$1"                  # own Xvfb, own openbox that already maps windows, temp HOME
#   start_program                   # the real program, pid in PROGRAM_PID
#   wait_main_window                # its window is shown and its monitor has ticked: MAIN_WIN
#   printf 'hello' | xclip -selection clipboard -i
#   wait_clip_count "$DATA/Clips" 1 "the text clip"
#   wait_ticks 1                    # the tick that captured it has finished writing
#   ... checks ...; fail "what is wrong" ends the test; pass "what was shown" reports a step
#
# The rules every script follows:
# - Wait on conditions, never on fixed sleeps: wait_for SECONDS "what" CMD... polls CMD.
#   For the program's own pace use wait_ticks N (its once-a-second monitor), for example before
#   checking that something did NOT happen: `wait_ticks 2` guarantees one whole tick ran.
# - Start every process that outlives a line of the script through start_program, start_bg or
#   start_target, and end it with stop_process PID. Everything a test started (and whatever
#   that started) carries the test's E2E_OWNER mark in its environment; stop_process and the
#   cleanup at exit signal only processes that still carry it, so a process id that was reused
#   by another program is never touched.
# - E2E_NO_WM=1 runs the script without a window manager.
# - E2E_WELCOME=1 starts the program as a new user, greeted by its welcome window.
#
# Variables: BUILD_DIR (absolute), E2E_TMP (scratch folder, removed at exit), HOME (inside
# E2E_TMP), DATA (the program's data folder), DISPLAY.
set -euo pipefail

E2E_TMP=""
E2E_OWNER=""

fail() {
  echo "FAIL: $*" >&2
  if [ -n "${E2E_TMP:-}" ] && [ -f "$E2E_TMP/program.log" ]; then
    echo "--- program output (last 30 lines) ---" >&2; tail -n 30 "$E2E_TMP/program.log" >&2
  fi
  if [ -n "${E2E_TMP:-}" ] && [ -s "$E2E_TMP/others.log" ]; then
    echo "--- other programs' output (last 15 lines) ---" >&2; tail -n 15 "$E2E_TMP/others.log" >&2
  fi
  exit 1
}

pass() { echo "PASS: $*"; }

# ---- processes this test owns ----

# owned_processes [PID...]: of the given ids (default: all), those still carrying this test's
# mark, one a line. Only the grep that reads the marks runs as a separate program, and it runs
# without the mark, so the scan never lists one of its own helpers.
owned_processes() {
  [ -n "$E2E_OWNER" ] || return 0
  local files=() pid found
  if (($#)); then
    for pid in "$@"; do files+=("/proc/$pid/environ"); done
  else
    files=(/proc/[0-9]*/environ)
  fi
  found=$(env -u E2E_OWNER grep -lsxzF "E2E_OWNER=$E2E_OWNER" "${files[@]}") || true
  for pid in $found; do
    pid=${pid#/proc/}
    pid=${pid%/environ}
    [ "$pid" = "$$" ] || echo "$pid"
  done
}

# signal_owned SIGNAL PID...: sends SIGNAL to those of the PIDs this test still owns.
signal_owned() {
  local sig=$1 pid
  shift
  for pid in $(owned_processes "$@"); do kill "-$sig" "$pid" 2>/dev/null || true; done
}

# end_owned SECONDS [PID...]: TERM, then up to SECONDS for them to end, then KILL.
end_owned() {
  local seconds=$1 left
  shift
  signal_owned TERM "$@"
  local end=$((SECONDS + seconds))
  left=$(owned_processes "$@")
  while [ -n "$left" ] && [ $SECONDS -lt $end ]; do
    sleep 0.1
    left=$(owned_processes "$@")
  done
  # shellcheck disable=SC2086
  [ -z "$left" ] || signal_owned KILL $left
}

# stop_process PID [SIGNAL]: sends SIGNAL (TERM by default) to a process this test started, if
# it still runs, and waits (up to 15 s, then KILL) until it has ended. Its own children that
# outlive it are ended at exit.
stop_process() {
  local pid=$1 sig=${2:-TERM}
  signal_owned "$sig" "$pid"
  local end=$((SECONDS + 15))
  while [ -n "$(owned_processes "$pid")" ]; do
    if [ $SECONDS -ge $end ]; then signal_owned KILL "$pid"; break; fi
    sleep 0.05
  done
  wait "$pid" 2>/dev/null || true
}

e2e_cleanup() {
  local status=$? pid programs=()
  set +e
  trap - TERM INT
  # The programs first, then the window manager and the display they talk to.
  for pid in $(owned_processes); do
    [ "$pid" = "${E2E_WM_PID:-}" ] || [ "$pid" = "${E2E_XVFB_PID:-}" ] || programs+=("$pid")
  done
  ((${#programs[@]} == 0)) || end_owned 3 "${programs[@]}"
  end_owned 3
  [ "$status" -eq 0 ] || keep_logs
  [ -n "$E2E_TMP" ] && rm -rf "$E2E_TMP"
  exit "$status"
}

# keep_logs: a failed run's logs (the program's output, the monitor's log, the other programs'
# output, the display's) are kept under $E2E_FAILED_LOGS (by default the build folder's
# Testing/e2e-failed), and named.
keep_logs() {
  [ -n "${E2E_TMP:-}" ] && [ -n "${BUILD_DIR:-}" ] || return 0
  local kept
  kept="${E2E_FAILED_LOGS:-$BUILD_DIR/Testing/e2e-failed}/$(basename "$0" .sh).$(date +%Y%m%d-%H%M%S).$$"
  mkdir -p "$kept" && cp "$E2E_TMP"/*.log "$kept"/ 2>/dev/null
  echo "The logs of this run are kept in $kept" >&2
}

# start_bg CMD...: any other program, ended at exit; pid in LAST_PID, output in others.log.
start_bg() {
  "$@" >>"$E2E_TMP/others.log" 2>&1 &
  LAST_PID=$!
}

# start_program: the real program on this display; its pid in PROGRAM_PID.
start_program() {
  "$BUILD_DIR/tansyclips" >>"$E2E_TMP/program.log" 2>&1 &
  PROGRAM_PID=$!
}

# ---- waiting ----

# wait_quietly SECONDS CMD...: polls CMD every 0.1 s until it succeeds; returns 1 after SECONDS.
wait_quietly() {
  local end=$((SECONDS + $1))
  shift
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -ge $end ] && return 1
    sleep 0.1
  done
}

# wait_for SECONDS WHAT CMD...: wait_quietly, and a failure naming WHAT when CMD never succeeds.
wait_for() {
  local seconds=$1 what=$2
  shift 2
  wait_quietly "$seconds" "$@" || fail "timed out after ${seconds} s waiting for $what"
}

# window_with_title TEXT: succeeds when a window whose title contains TEXT exists.
window_with_title() { xdotool search --name "$1" >/dev/null 2>&1; }

# wait_main_window: waits until the program's main window is shown and its monitor has run one
# whole tick (so it has looked at the clipboard once); the window's id in MAIN_WIN.
wait_main_window() {
  wait_for 20 "the main window" window_with_title "^ Tansy Clips  "
  MAIN_WIN=$(main_window_id)
  wait_ticks 2
}

# main_window_id: the id of the program's main window (its caption: " Tansy Clips", ten blanks
# and the clock; other windows of the program are called " Tansy Clips" alone). xdotool's search
# fails when a window goes away while it walks the tree, so it is asked again (for up to 10 s).
main_window_id() {
  local id end=$((SECONDS + 10))
  until id=$(xdotool search --name "^ Tansy Clips  " 2>/dev/null | head -1) && [ -n "$id" ]; do
    [ $SECONDS -ge $end ] && return 1
    sleep 0.1
  done
  echo "$id"
}

# wait_ticks N: waits until the program's monitor has begun N more ticks after this call (each
# tick notes itself with a line ending in " tick" in $TANSY_CLIPS_TICK_LOG, the monitor's log,
# which this counts; the log's other lines tell of the capture steps). N=1: the tick
# running now, if any, has finished; N=2: at least one whole tick ran after this call.
wait_ticks() {
  local n=$1 seconds=$((10 + 3 * $1)) before
  before=$(tick_count)
  wait_for "$seconds" "$n tick(s) of the program's monitor" ticks_seen "$((before + n))"
}
# tick_count: the ticks noted so far; ticks_seen N: at least N of them.
tick_count() { if [ -f "$TANSY_CLIPS_TICK_LOG" ]; then grep -cE '(^| )tick$' "$TANSY_CLIPS_TICK_LOG" || true; else echo 0; fi; }
ticks_seen() { test "$(tick_count)" -ge "$1"; }

# clip_count FOLDER: the number of stored clips ("Clip<N>.img") in a clip folder.
clip_count() { ls "$1" 2>/dev/null | grep -c '^Clip[0-9]*\.img$' || true; }
# wait_clip_count FOLDER N WHAT: waits up to 15 s until the folder holds N clips.
clip_count_is() { test "$(clip_count "$1")" -eq "$2"; }
wait_clip_count() { wait_for 15 "$3" clip_count_is "$1" "$2"; }

# expect_secret_gone SECRET FOLDER N: once a password manager that held SECRET has exited, nobody
# serves it, no file under HOME holds it, and the clip folder still holds N clips (it was never
# captured).
expect_secret_gone() {
  local got
  got=$(xclip -o -selection clipboard 2>/dev/null || true)
  [ -z "$got" ] || fail "after the password manager exited, the clipboard still serves '$got'"
  grep -rqF "$1" "$HOME" && fail "the secret reached a file: $(grep -rlF "$1" "$HOME")"
  test "$(clip_count "$2")" -eq "$3" || fail "the secret was captured as a clip"
}

# record_opener: a recording xdg-open first in PATH (for programs started after this call): each
# address or path handed to the desktop's opener becomes a line of $E2E_TMP/opened.
record_opener() {
  mkdir -p "$E2E_TMP/bin"
  cat > "$E2E_TMP/bin/xdg-open" <<SCRIPT
#!/bin/sh
printf '%s\n' "\$@" >> "$E2E_TMP/opened"
SCRIPT
  chmod +x "$E2E_TMP/bin/xdg-open"
  export PATH="$E2E_TMP/bin:$PATH"
}

# viewable WIN / hidden WIN: the window is mapped and on show, or not.
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q IsViewable; }
hidden() { ! viewable "$1"; }

# activate_window WIN: asks the window manager (as a pager would) to bring WIN to the front
# until it is the active window; fails after 15 s.
activate_window() { wait_for 15 "window $1 to be active" window_is_active "$1"; }
window_is_active() {
  [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ] && return 0
  xdotool windowactivate "$1" >/dev/null 2>&1 || xdotool windowfocus "$1" >/dev/null 2>&1 || true
  [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]
}

# drag BUTTON FROMX FROMY TOX TOY: after window_geometry, a drag in the window's client area:
# the button goes down, the pointer moves in steps, the button comes up.
drag() {
  local button=$1 fx=$(($2 + X)) fy=$(($3 + Y)) tx=$(($4 + X)) ty=$(($5 + Y)) i
  xdotool mousemove "$fx" "$fy"
  xdotool mousedown "$button"
  for i in 1 2 3 4 5 6 7 8; do
    xdotool mousemove $((fx + (tx - fx) * i / 8)) $((fy + (ty - fy) * i / 8))
    sleep 0.05   # pointer motion at a person's pace, so the drag sees each step
  done
  xdotool mousemove "$tx" "$ty"
  xdotool mouseup "$button"
}

# window_geometry WIN: the client area of WIN on the screen: sets X, Y, WIDTH and HEIGHT.
window_geometry() {
  local info
  info=$(xwininfo -id "$1") || fail "window $1 has gone"
  X=$(awk '/Absolute upper-left X/ {print $NF}' <<<"$info")
  Y=$(awk '/Absolute upper-left Y/ {print $NF}' <<<"$info")
  WIDTH=$(awk '/Width:/ {print $NF}' <<<"$info")
  HEIGHT=$(awk '/Height:/ {print $NF}' <<<"$info")
}

# hover_first_clipboard_row: after window_geometry "$MAIN_WIN", the pointer rests on the second
# row of the Clipboard column until the first row is not highlighted (a row hovered again
# refreshes nothing), then on the first row (at the left, about 107 pixels down) until it is
# highlighted, its buttons at its right end.
hover_first_clipboard_row() {
  xdotool mousemove $((X + 40)) $((Y + 123))
  wait_for 10 "the first Clipboard row to lose its highlight" first_row_plain
  xdotool mousemove $((X + 40)) $((Y + 107)) mousemove $((X + 60)) $((Y + 107))
  wait_for 10 "the first Clipboard row to be highlighted" first_row_highlighted
}
# The background of the first row's text (white unless highlighted).
first_row_colour() { "$BUILD_DIR/screenshot" --colour $((X + 24)) $((Y + 100)) 70 14; }
first_row_plain() { [ "$(first_row_colour)" = "#ffffff" ]; }
first_row_highlighted() { [ "$(first_row_colour)" != "#ffffff" ]; }

# field_text OUT NAME: the latest text a test window reported as "NAME:<text>" in OUT ("" when
# none yet). paste_target reports its field as "typed", keysend_target as "typed1" and "typed2".
field_text() { sed -n "s/^$2://p" "$1" | tail -n 1; }
# wait_field_text OUT NAME TEXT: waits up to 15 s until that field holds TEXT.
wait_field_text() {
  local end=$((SECONDS + 15))
  until [ "$(field_text "$1" "$2")" = "$3" ]; do
    [ $SECONDS -ge $end ] && fail "the test window's field ($2) holds '$(field_text "$1" "$2")', expected '$3'"
    sleep 0.1
  done
}

# ---- the display ----

# wm_maps_a_window SECONDS: one try: a small window of our own is mapped and managed by the
# window manager (it sets WM_STATE Normal and the window is viewable) within SECONDS.
wm_maps_a_window() {
  local seconds=$1 title="e2e window manager probe $RANDOM" id end ok=1
  start_bg xmessage -title "$title" -timeout 60 probe
  local probe=$LAST_PID
  end=$((SECONDS + seconds))
  while [ $SECONDS -lt $end ]; do
    id=$(xdotool search --name "^$title\$" 2>/dev/null | head -1) || true
    if [ -n "$id" ] && xprop -id "$id" WM_STATE 2>/dev/null | grep -q 'window state: Normal' &&
       xwininfo -id "$id" 2>/dev/null | grep -q IsViewable; then
      ok=0
      break
    fi
    sleep 0.1
  done
  stop_process "$probe"
  return $ok
}

# e2e_setup BUILD_DIR: temporary HOME, Xvfb, and (unless E2E_NO_WM=1) openbox.
e2e_setup() {
  BUILD_DIR=$(cd "$1" && pwd)
  E2E_TMP=$(mktemp -d)
  export E2E_OWNER="$$.$(date +%s%N).$RANDOM"
  trap e2e_cleanup EXIT
  trap 'exit 143' TERM
  trap 'exit 130' INT
  export HOME="$E2E_TMP/home"
  mkdir -p "$HOME"
  unset XDG_DATA_HOME XDG_CONFIG_HOME
  export QT_QPA_PLATFORM=xcb
  # Every program started here notes each tick of its monitor in this file (wait_ticks).
  export TANSY_CLIPS_TICK_LOG="$E2E_TMP/ticks.log"
  : >"$E2E_TMP/others.log"

  # -noreset: the server keeps running when its last client disconnects (a reset in between
  # refuses the next client).
  local fifo="$E2E_TMP/displayfd" num
  mkfifo "$fifo"
  Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" >"$E2E_TMP/xvfb.log" 2>&1 &
  E2E_XVFB_PID=$!
  read -r -t 30 num <"$fifo" || fail "Xvfb did not report a display within 30 s"
  export DISPLAY=":$num"
  wait_for 20 "the display $DISPLAY to accept clients" xdpyinfo

  if [ "${E2E_NO_WM:-0}" != 1 ]; then
    start_bg openbox
    E2E_WM_PID=$LAST_PID
    wait_for 20 "openbox to announce itself" bash -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q window'
    # openbox announces itself before it handles map requests: a window mapped in that moment
    # may stay unmapped. Wait until a probe window really shows.
    local end=$((SECONDS + 30)) try=1
    until wm_maps_a_window "$try"; do
      [ $SECONDS -ge $end ] && fail "openbox did not map a window within 30 s"
      try=$((try * 2))
    done
  fi
  DATA="$HOME/.local/share/Tansy Software/TansyClips_Data"
  # A new user is greeted by the welcome window, which stands over the main window until it is
  # closed: the tests start as a user past the first run who turned it off and does not start
  # minimised. E2E_WELCOME=1 starts as a new user.
  if [ "${E2E_WELCOME:-0}" != 1 ]; then
    "$BUILD_DIR/settings_record" "$DATA/ClipQuib.def" WelcomeOff=1 FirstRunDone=1 StartMinimized=0 \
      || fail "could not write the settings record of a returning user"
  fi
}

# start_target TOOL TITLE OUT: a fresh test window of ours (TOOL, titled TITLE) with the keyboard
# focus; it prints "ready" (or "ready <window id>") to OUT once its field has the focus. Sets
# TARGET_PID and TARGET_WIN (the id, when printed). The tool asks for the focus itself and the
# test asks too, as a pager would; a window that did not get the focus is replaced.
start_target() {
  local tool=$1 title=$2 out=$3 attempt end
  for attempt in 1 2 3; do
    "$tool" 60 >"$out" 2>>"$E2E_TMP/others.log" &
    TARGET_PID=$!
    end=$((SECONDS + 10))
    while [ $SECONDS -lt $end ]; do
      if grep -q '^ready' "$out" 2>/dev/null; then
        TARGET_WIN=$(sed -n 's/^ready //p' "$out")
        return 0
      fi
      xdotool search --onlyvisible --name "$title" windowactivate >/dev/null 2>&1 || true
      sleep 0.2
    done
    stop_process "$TARGET_PID"
  done
  fail "the target window did not get the focus"
}

# ---- controls found as a screen reader finds them ----

# start_accessibility: a session bus of this test's own (the desktop's accessibility bus and
# registry start on it when first asked), and the accessibility of Qt programs started after
# this call switched on, as a screen reader would have it; find_control then reads their
# controls' names and places.
start_accessibility() {
  start_bg dbus-daemon --session --nofork --address="unix:path=$E2E_TMP/session-bus"
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$E2E_TMP/session-bus"
  wait_for 10 "the session bus" test -S "$E2E_TMP/session-bus"
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
}

# find_control NAME [ROLE]: "X Y W H" on the screen of the first control on show called NAME
# (of ROLE: "push button", "menu item", ...); fails when there is none.
find_control() { /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/tools/accessible_probe.py" find "$@"; }

# click_control NAME [ROLE]: waits up to 15 s for that control to show, then clicks its middle;
# fails listing the controls on show when it does not.
click_control() {
  local at x y w h end=$((SECONDS + 15))
  until at=$(find_control "$@"); do
    if [ $SECONDS -ge $end ]; then
      echo "--- the controls on show: role, name, place ---" >&2
      /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/tools/accessible_probe.py" list >&2 || true
      fail "timed out after 15 s waiting for the control '$1' ${2:+($2)}"
    fi
    sleep 0.1
  done
  read -r x y w h <<<"$at"
  xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
}
