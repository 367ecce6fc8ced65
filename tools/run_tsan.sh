#!/usr/bin/env bash
# Builds the library and the concurrency tests with ThreadSanitizer (clang)
# into build-tsan/ and runs them: the entry lock between two callers, and
# the engine's worker threads. Any report of TSan fails them.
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
cmake --build "$build" -j"$(nproc)" --target concurrent_calls_test kept_polar_tables_test parallel_engine_test
# The polar tables the tests cache stay in the build directory.
export SKARVEL_POLAR_CACHE="$build/polar_cache"
for test in concurrent_calls_test kept_polar_tables_test parallel_engine_test; do
  TSAN_OPTIONS="halt_on_error=1 exitcode=66 ${TSAN_OPTIONS:-}" "$build/tsan/$test"
done
