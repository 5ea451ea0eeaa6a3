#!/usr/bin/env bash
# The Debian package: built by CPack from the build folder, its control data and contents
# checked, unpacked into a throwaway root where the packaged binary runs and every dependency
# it declares is satisfied on this machine; then, as root on a machine where the package is not
# installed, installed for real with apt-get and removed again without leaving a file behind.
# Usage: debian_package_test.sh BUILD_DIR
set -euo pipefail
BUILD_DIR=$(cd "$1" && pwd)
TMP=$(mktemp -d)
INSTALLED_HERE=0
cleanup() {
  if [ "$INSTALLED_HERE" = 1 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get purge -y -q -o DPkg::Lock::Timeout=300 tansyclips >/dev/null 2>&1 || true
  fi
  rm -rf "$TMP"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
pass() { echo "PASS: $*"; }

(cd "$BUILD_DIR" && cpack -G DEB -B "$TMP/out") >"$TMP/cpack.log" 2>&1 || { cat "$TMP/cpack.log" >&2; fail "cpack -G DEB"; }
debs=("$TMP"/out/tansyclips_*.deb)
test "${#debs[@]}" -eq 1 && test -f "${debs[0]}" || fail "cpack made no single tansyclips_*.deb"
DEB=${debs[0]}
field() { dpkg-deb -f "$DEB" "$1"; }
test "$(field Package)" = tansyclips || fail "package name '$(field Package)'"
test "$(field Architecture)" = "$(dpkg --print-architecture)" || fail "architecture '$(field Architecture)'"
VERSION=$(field Version)
test -n "$(field Maintainer)" || fail "no maintainer"
DEPENDS=$(field Depends)
# Computed from the binary's libraries, not only the names written by hand.
for lib in libqt6widgets6 libqt6gui6 libqt6core6 libx11-6 libxtst6 libcanberra0 libgif7 libc6 xdg-utils; do
  [[ ", $DEPENDS" == *", $lib"* ]] || fail "Depends lacks $lib: $DEPENDS"
done
pass "tansyclips $VERSION, depends on: $DEPENDS"

# Every dependency (one of each group of alternatives) is installed here in a fitting version.
satisfied() {   # satisfied "name (>= 1.2)"
  local name op version have
  read -r name op version <<<"$(sed -E 's/^([^ (]+) *(\(([<>=]+) *([^)]+)\))?.*/\1 \3 \4/' <<<"$1")"
  have=$(dpkg-query -W -f='${Status} ${Version}\n' "$name" 2>/dev/null | awk '/ok installed/ && !found {print $NF; found = 1}')
  [ -n "$have" ] || return 1
  [ -z "$op" ] && return 0
  case $op in '>>') op=gt ;; '<<') op=lt ;; '>=') op=ge ;; '<=') op=le ;; '=') op=eq ;; esac
  dpkg --compare-versions "$have" "$op" "$version"
}
IFS=',' read -ra groups <<<"$DEPENDS"
for group in "${groups[@]}"; do
  ok=0
  IFS='|' read -ra alternatives <<<"$group"
  for alternative in "${alternatives[@]}"; do
    alternative=$(sed -E 's/^ +| +$//g' <<<"$alternative")
    if satisfied "$alternative"; then ok=1; break; fi
  done
  [ "$ok" = 1 ] || fail "dependency not satisfied on this machine: $group"
done
pass "every dependency is satisfied"

ROOT="$TMP/root"
dpkg-deb -x "$DEB" "$ROOT"
expected=(
  usr/bin/tansyclips usr/share/tansyclips/ping.wav usr/share/tansyclips/Help/1.htm
  usr/share/applications/tansyclips.desktop usr/share/icons/hicolor/scalable/apps/tansyclips.svg
  usr/share/man/man1/tansyclips.1
)
for size in 16 22 24 32 48 64 128 256; do expected+=("usr/share/icons/hicolor/${size}x${size}/apps/tansyclips.png"); done
for f in "${expected[@]}"; do test -f "$ROOT/$f" || fail "the package lacks /$f"; done
test -x "$ROOT/usr/bin/tansyclips" || fail "the binary is not executable"
owners=$(dpkg-deb -c "$DEB" | awk '{print $2}' | sort -u)
test "$owners" = root/root || fail "files not owned by root: $owners"
metainfo=("$ROOT"/usr/share/metainfo/*.metainfo.xml)
desktop-file-validate "$ROOT/usr/share/applications/tansyclips.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "${metainfo[0]}" >"$TMP/appstream.log" 2>&1 || { cat "$TMP/appstream.log" >&2; fail "appstreamcli"; }
missing=$(ldd "$ROOT/usr/bin/tansyclips" | grep "not found" || true)
test -z "$missing" || fail "libraries not found: $missing"
test "$(env -u DISPLAY "$ROOT/usr/bin/tansyclips" --version)" = "tansyclips $VERSION" || fail "the packaged binary's --version"
pass "contents unpacked into a throwaway root; the binary runs"

# A real install and removal, where this machine allows it: as root, with apt-get, and only
# when the package is not installed already (a user's copy is never touched).
if [ "$(id -u)" != 0 ] || ! command -v apt-get >/dev/null; then
  pass "real install skipped: not root"
  exit 0
fi
installed() { [[ "$(dpkg-query -W -f='${Status}' tansyclips 2>/dev/null || true)" == *"ok installed"* ]]; }
exec 9>/tmp/tansyclips-package-test.lock
flock -w 300 9 || fail "another package test held the lock for 5 minutes"
if installed; then
  pass "real install skipped: tansyclips is already installed on this machine"
  exit 0
fi
INSTALLED_HERE=1
DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends -o DPkg::Lock::Timeout=300 "$DEB" \
  >"$TMP/apt-install.log" 2>&1 || { cat "$TMP/apt-install.log" >&2; fail "apt-get install ./$(basename "$DEB")"; }
test "$(/usr/bin/tansyclips --version)" = "tansyclips $VERSION" || fail "the installed binary's --version"
for f in "${expected[@]}"; do test -f "/$f" || fail "not installed: /$f"; done
dpkg -L tansyclips >"$TMP/listed"
DEBIAN_FRONTEND=noninteractive apt-get purge -y -q -o DPkg::Lock::Timeout=300 tansyclips \
  >"$TMP/apt-remove.log" 2>&1 || { cat "$TMP/apt-remove.log" >&2; fail "apt-get purge tansyclips"; }
INSTALLED_HERE=0
if installed; then fail "still installed after purge"; fi
for f in "${expected[@]}"; do test ! -e "/$f" || fail "left behind after removal: /$f"; done
test ! -e /usr/share/tansyclips || fail "left behind after removal: /usr/share/tansyclips"
pass "installed with apt-get and removed cleanly ($(wc -l <"$TMP/listed") paths)"
