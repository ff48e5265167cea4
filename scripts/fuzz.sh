#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang and runs each for a given time (seconds, default 60)
# on a working copy of its seed corpus. Any finding fails the script; its input is kept under
# build-fuzz/findings/.
#   scripts/fuzz.sh [SECONDS] [HARNESS...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
harnesses=("$@")
[ ${#harnesses[@]} -gt 0 ] || harnesses=(config_fuzzer reader_fuzzer run_fuzzer)
command -v clang++ >/dev/null 2>&1 || { echo "fuzz: clang++ is needed" >&2; exit 1; }
CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARNEL_FUZZ=ON \
  -DVARNEL_TESTS=OFF -DVARNEL_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$(nproc 2>/dev/null || echo 2)" --target "${harnesses[@]}"
mkdir -p build-fuzz/findings
for h in "${harnesses[@]}"; do
  seeds=$PWD/fuzz/corpus/${h%_fuzzer}
  work=$PWD/build-fuzz/corpus/${h%_fuzzer}
  mkdir -p "$work"
  cp -n "$seeds"/* "$work"/ 2>/dev/null || true
  echo "fuzz: $h for ${seconds}s" >&2
  ./build-fuzz/fuzz/"$h" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
    -artifact_prefix=$PWD/build-fuzz/findings/"$h"- -print_final_stats=1 "$work" 2>build-fuzz/"$h".log \
    || { tail -n 40 build-fuzz/"$h".log >&2; echo "fuzz: $h found a fault" >&2; exit 1; }
  grep -E 'stat::number_of_executed_units|Done [0-9]+ runs' build-fuzz/"$h".log >&2 || true
done
