#!/usr/bin/env bash
# Builds the library and the concurrency test with ThreadSanitizer (clang)
# into build-tsan/ and runs the test; any report of TSan fails it.
# Without clang the test is skipped (the GCC build does not need it).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
if ! command -v clang++ >/dev/null 2>&1; then
  echo "run_tsan.sh: clang++ not found, concurrency test skipped" >&2
  exit 0
fi
build="$root/build-tsan"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DSKARVEL_TSAN=ON \
  -DSKARVEL_BUILD_TESTS=OFF -DSKARVEL_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target concurrent_calls_test
TSAN_OPTIONS="halt_on_error=1 exitcode=66 ${TSAN_OPTIONS:-}" "$build/tsan/concurrent_calls_test"
