#!/usr/bin/env bash
# Installs every Debian 12 package the build, the program and its tests need (only what is missing).
set -euo pipefail
PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libx11-dev libxcb1-dev libxtst-dev libxfixes-dev libxi-dev libgif-dev libpng-dev libcanberra-dev libglib2.0-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb openbox xclip xdotool x11-xserver-utils x11-utils xdg-utils xterm python3-gi gir1.2-gtk-3.0 trayer
  fonts-dejavu-core
  dpkg-dev file desktop-file-utils appstream strace socat
  libreoffice-writer libreoffice-calc libreoffice-gtk3 python3-uno firefox-esr
  dbus-daemon at-spi2-core
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "Installing: ${missing[*]}"
  # Another apt run (an unattended upgrade on a fresh machine) holds the package lock for a
  # while: wait up to five minutes for it instead of failing at once.
  APT=($SUDO apt-get -o DPkg::Lock::Timeout=300)
  "${APT[@]}" update -qq >/dev/null
  DEBIAN_FRONTEND=noninteractive "${APT[@]}" install -y -qq "${missing[@]}" >/dev/null
fi
