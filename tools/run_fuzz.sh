#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang (AddressSanitizer,
# UBSan) into build-fuzz/ and runs each: first on its regression inputs
# (tests/fuzz/regressions/TARGET/), then fuzzing for SECONDS (default 30)
# from its seed corpus (tests/fuzz/corpus/TARGET/) with its dictionary.
# The growing corpus and any finding stay in build-fuzz/work/.
#
#   tools/run_fuzz.sh [SECONDS [TARGET...]]    TARGET: project command deck polar report project_file job
#
# Without clang the targets are skipped (the GCC build does not need it).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-30}"
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then targets=(project command deck polar report project_file job); fi
if ! command -v clang++ >/dev/null 2>&1; then
  echo "run_fuzz.sh: clang++ not found, fuzz targets skipped" >&2
  exit 0
fi

build="$root/build-fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DSKARVEL_FUZZ=ON \
  -DSKARVEL_BUILD_TESTS=OFF -DSKARVEL_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]/%/_fuzz}"

work="$build/work"
# The polar tables the targets cache stay in the build directory.
export SKARVEL_POLAR_CACHE="$work/polar_cache"
status=0
for target in "${targets[@]}"; do
  exe="$build/fuzz/${target}_fuzz"
  corpus="$work/corpus/$target"
  tmp="$work/tmp/$target"
  log="$work/$target.log"
  mkdir -p "$corpus" "$work/findings" "$tmp"
  rm -rf "${tmp:?}"/*
  regressions=("$root/tests/fuzz/regressions/$target"/*)
  if [ -e "${regressions[0]}" ]; then
    if ! TMPDIR="$tmp" "$exe" "${regressions[@]}" >"$log" 2>&1; then
      echo "run_fuzz.sh: $target fails on a regression input:" >&2
      tail -n 40 "$log" >&2
      status=1
      continue
    fi
  fi
  if TMPDIR="$tmp" "$exe" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=4096 \
       -dict="$root/tests/fuzz/$target.dict" -artifact_prefix="$work/findings/$target-" \
       -print_final_stats=1 "$corpus" "$root/tests/fuzz/corpus/$target" >"$log" 2>&1; then
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
    echo "$target: ${runs:-?} executions in ${seconds} s, no finding"
  else
    echo "run_fuzz.sh: $target found a fault (input in $work/findings/):" >&2
    tail -n 60 "$log" >&2
    status=1
  fi
  rm -rf "${tmp:?}"
done
exit "$status"
