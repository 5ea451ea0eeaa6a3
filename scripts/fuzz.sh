#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time (FUZZ_SECONDS, 20 by default).
# A unit may take up to 30 s: a drawing file of a few hundred bytes can hold pictures of the
# largest size a drawing keeps, and decoding those twice under the sanitizer takes seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
FUZZ_SECONDS="${FUZZ_SECONDS:-20}"
if [ ! -f build-fuzz/build.ninja ]; then
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTANSY_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
fi
cmake --build build-fuzz -- -j"$(nproc)" | { grep -E "error|FAILED" || true; }
test "${PIPESTATUS[0]}" -eq 0
status=0
for src in fuzz/*_fuzz.cpp; do
  [ -e "$src" ] || continue
  name=$(basename "$src" .cpp)
  work=$(mktemp -d)
  mkdir -p "$work/corpus"
  cp -r "fuzz/corpus/$name/." "$work/corpus/" 2>/dev/null || true
  if ! (cd "$work" && QT_QPA_PLATFORM=offscreen "$OLDPWD/build-fuzz/$name" -max_total_time="$FUZZ_SECONDS" \
        -rss_limit_mb=2048 -malloc_limit_mb=256 -timeout=30 corpus > log 2>&1); then
    echo "fuzz target $name failed:"; tail -n 40 "$work/log"; status=1
  fi
  rm -rf "$work"
done
exit $status
