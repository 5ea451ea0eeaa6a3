# Shared helpers of the end-to-end tests. Source it, then call e2e_setup "$1" (the build folder).
# Each test gets its own Xvfb on a free display, its own openbox (unless E2E_NO_WM=1) and a
# temporary HOME, and everything it started is ended by process id when it exits.
set -euo pipefail

E2E_PIDS=()
E2E_TMP=""

e2e_cleanup() {
  local pid
  for ((i=${#E2E_PIDS[@]}-1; i>=0; i--)); do
    pid=${E2E_PIDS[i]}
    kill "$pid" 2>/dev/null || true
  done
  sleep 0.2
  for pid in "${E2E_PIDS[@]}"; do kill -9 "$pid" 2>/dev/null || true; done
  [ -n "$E2E_TMP" ] && rm -rf "$E2E_TMP"
}

fail() {
  echo "FAIL: $*" >&2
  if [ -n "${E2E_TMP:-}" ] && [ -f "$E2E_TMP/program.log" ]; then
    echo "--- program output ---" >&2; tail -n 30 "$E2E_TMP/program.log" >&2
  fi
  exit 1
}

# e2e_setup BUILD_DIR: temporary HOME, Xvfb, window manager.
e2e_setup() {
  BUILD_DIR=$(cd "$1" && pwd)
  E2E_TMP=$(mktemp -d)
  trap e2e_cleanup EXIT
  export HOME="$E2E_TMP/home"
  mkdir -p "$HOME"
  unset XDG_DATA_HOME XDG_CONFIG_HOME
  export QT_QPA_PLATFORM=xcb
  local fifo="$E2E_TMP/displayfd"
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  E2E_PIDS+=($!)
  local num
  read -r -t 20 num <"$fifo" || fail "Xvfb did not start"
  export DISPLAY=":$num"
  wait_for 10 "the display to accept clients" xdpyinfo
  if [ "${E2E_NO_WM:-0}" != 1 ]; then
    openbox >/dev/null 2>&1 &
    E2E_PIDS+=($!)
    wait_for 10 "openbox" bash -c 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window'
    # openbox announces itself before it manages new windows; a window mapped in that moment
    # may never show.
    sleep 1
  fi
  DATA="$HOME/.local/share/Tansy Software/TansyClips_Data"
}

# start_program: the real program on this display; its pid in PROGRAM_PID.
start_program() {
  "$BUILD_DIR/tansyclips" >>"$E2E_TMP/program.log" 2>&1 &
  PROGRAM_PID=$!
  E2E_PIDS+=($PROGRAM_PID)
}

# start_bg CMD...: any other program, ended at exit; pid in LAST_PID.
start_bg() {
  "$@" >>"$E2E_TMP/others.log" 2>&1 &
  LAST_PID=$!
  E2E_PIDS+=($LAST_PID)
}

# wait_for SECONDS WHAT CMD...: polls CMD every 0.1 s until it succeeds.
wait_for() {
  local seconds=$1 what=$2
  shift 2
  local end=$((SECONDS + seconds))
  while ! "$@" >/dev/null 2>&1; do
    [ $SECONDS -ge $end ] && fail "timed out waiting for $what"
    sleep 0.1
  done
}

# window_with_title TEXT: succeeds when a window whose title contains TEXT exists.
window_with_title() { xdotool search --name "$1" >/dev/null 2>&1; }

pass() { echo "PASS: $*"; }

# clip_count FOLDER: the number of stored clips ("Clip<N>.img") in a clip folder.
clip_count() { ls "$1" 2>/dev/null | grep -c '^Clip[0-9]*\.img$' || true; }
# wait_clip_count FOLDER N WHAT: waits up to 8 s until the folder holds N clips.
clip_count_is() { test "$(clip_count "$1")" -eq "$2"; }
wait_clip_count() { wait_for 8 "$3" clip_count_is "$1" "$2"; }

# start_target TOOL TITLE OUT: a fresh test window of ours (TOOL, titled TITLE) with the keyboard
# focus; it prints "ready" (or "ready <window id>") to OUT once its field has the focus. Sets
# TARGET_PID and TARGET_WIN (the id, when printed). The tool asks for the focus itself and the
# test asks too, as a pager would; a window the window manager lost while starting is replaced.
start_target() {
  local tool=$1 title=$2 out=$3 attempt end
  for attempt in 1 2 3; do
    "$tool" 60 > "$out" 2>>"$E2E_TMP/others.log" &
    TARGET_PID=$!
    E2E_PIDS+=($TARGET_PID)
    end=$((SECONDS + 8))
    while [ $SECONDS -lt $end ]; do
      if grep -q '^ready' "$out" 2>/dev/null; then
        TARGET_WIN=$(sed -n 's/^ready //p' "$out")
        return 0
      fi
      xdotool search --onlyvisible --name "$title" windowactivate >/dev/null 2>&1 || true
      sleep 0.2
    done
    kill "$TARGET_PID" 2>/dev/null || true
    wait "$TARGET_PID" 2>/dev/null || true
  done
  fail "the target window did not get the focus"
}
