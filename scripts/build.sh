#!/usr/bin/env bash
# Configures and builds the program and its tests into build/.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build}"
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  # ccache, where a developer has it, shares compiled objects between work trees.
  LAUNCHER=()
  command -v ccache >/dev/null && LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${LAUNCHER[@]}" >/dev/null
fi
cmake --build "$BUILD_DIR" -- -j"$(nproc)" | { grep -E "error|warning|FAILED" || true; }
test "${PIPESTATUS[0]}" -eq 0
