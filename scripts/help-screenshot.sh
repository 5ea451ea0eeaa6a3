#!/usr/bin/env bash
# Renders the manual's first page with a real browser (headless Chromium from Debian) into
# docs/help-page1.png (96 DPI) and docs/help-page1-144dpi.png (144 DPI), the pictures the README
# shows. Installs Chromium when it is missing (it is not needed to build or test the program).
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v chromium >/dev/null; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get -o DPkg::Lock::Timeout=300 install -y -qq chromium >/dev/null
fi
page="file://$(pwd)/assets/Help/1.htm"
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
shot() { # shot OUT SCALE
  timeout 120 chromium --headless=new --no-sandbox --disable-gpu --hide-scrollbars \
    --user-data-dir="$profile" --force-device-scale-factor="$2" --window-size=900,1500 \
    --screenshot="$(pwd)/$1" "$page" >/dev/null 2>&1
  test -s "$1" || { echo "Chromium made no picture $1" >&2; exit 1; }
}
shot docs/help-page1.png 1
shot docs/help-page1-144dpi.png 1.5
echo "docs/help-page1.png and docs/help-page1-144dpi.png"
