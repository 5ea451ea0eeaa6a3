#!/usr/bin/env bash
# stress-e2e.sh [N [REGEX]]: runs every end-to-end test (or those whose name matches REGEX) N
# times in a row (20 by default), two at a time, while a CPU hog keeps every core busy, and stops
# a test at its first failure. Builds first.
# Prints the failed tests' output (the whole log is named) and ends with CTest's summary line.
set -euo pipefail
cd "$(dirname "$0")/.."
N=${1:-20}
[[ $N =~ ^[1-9][0-9]*$ ]] || { echo "usage: $0 [N [REGEX]]  (N: how many runs of each test, at least 1)" >&2; exit 2; }
ONLY=()
[ -z "${2:-}" ] || ONLY=(-R "$2")
./scripts/build.sh

# The hog: one busy loop per core, ended when this script ends (they never end on their own,
# so their ids stay theirs until then).
HOGS=()
end_hogs() { ((${#HOGS[@]} == 0)) || kill "${HOGS[@]}" 2>/dev/null || true; }
trap end_hogs EXIT
for _ in $(seq "$(nproc)"); do
  (while :; do :; done) &
  HOGS+=($!)
done

log="$PWD/build/stress-e2e.log"
echo "Running the end-to-end tests${2:+ matching '$2'} $N times each, two at a time, under a CPU hog (log: $log)"
start=$SECONDS
status=0
(cd build && ctest -j2 --repeat until-fail:"$N" -L e2e "${ONLY[@]}" --output-on-failure --timeout 600 >"$log" 2>&1) || status=1
end_hogs
HOGS=()
./scripts/ctest-report.sh "$log"
echo "Took $(((SECONDS - start) / 60)) min $(((SECONDS - start) % 60)) s."
summary=$(grep -E '^[0-9]+% tests passed' "$log" | tail -n 1) || true
[ -n "$summary" ] || { echo "CTest ended without a summary; the end of its log:"; tail -n 30 "$log"; exit 1; }
echo "$summary"
exit "$status"
