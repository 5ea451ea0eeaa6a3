#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: unit and widget tests (offscreen),
# end-to-end tests under Xvfb, the fuzz corpus replays, then each libFuzzer target for a
# bounded time. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
./scripts/build.sh
cd build
if ! ctest --output-on-failure -j"$(nproc)" --timeout 600 > ctest.log 2>&1; then
  cat ctest.log
  exit 1
fi
grep -E "tests passed|tests failed" ctest.log
cd ..
./scripts/fuzz.sh
