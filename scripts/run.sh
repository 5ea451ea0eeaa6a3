#!/usr/bin/env bash
# Sets everything up and starts Tansy Clips. Without a display it first starts a virtual one
# (Xvfb) with a light window manager (openbox).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
./scripts/build.sh
if [ -z "${DISPLAY:-}" ]; then
  exec 3< <(Xvfb -displayfd 1 -screen 0 1600x1000x24 -nolisten tcp 2>/dev/null)
  read -r num <&3
  export DISPLAY=":$num"
  openbox >/dev/null 2>&1 &
  echo "No display found: started a virtual display $DISPLAY (Xvfb) with openbox."
  echo "Take a picture of it with: DISPLAY=$DISPLAY ./build/screenshot screen.png"
fi
export QT_QPA_PLATFORM=xcb
exec ./build/tansyclips
