#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: unit and widget tests (offscreen),
# end-to-end tests under Xvfb, the fuzz corpus replays, then each libFuzzer target for a
# bounded time. Prints only what failed: each failed test's name and its own output, and names
# the log file with everything. The last line is CTest's summary ("N% tests passed, M tests
# failed out of K"). Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
./scripts/build.sh
log="$PWD/build/ctest.log"
status=0
echo "Running the tests (CTest log: $log)"
(cd build && ctest --output-on-failure -j"$(nproc)" --timeout 600 >"$log" 2>&1) || status=1
./scripts/ctest-report.sh "$log"
fuzz_status=0
./scripts/fuzz.sh || fuzz_status=1
summary=$(grep -E '^[0-9]+% tests passed' "$log" | tail -n 1) || true
if [ -z "$summary" ]; then
  echo "CTest ended without a summary; the end of its log:"
  tail -n 30 "$log"
  exit 1
fi
[ "$fuzz_status" -eq 0 ] || { echo "A libFuzzer target failed (its output is above)."; status=1; }
echo "$summary"
exit "$status"
