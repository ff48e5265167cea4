#!/usr/bin/env bash
# Checks that every C++ source is formatted as .clang-format asks, builds the project twice
# (optimised, and under AddressSanitizer + UndefinedBehaviorSanitizer) and runs the whole test
# suite on both builds, then runs each fuzz harness for a short, fixed time (FUZZ_SECONDS,
# default 60).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)

# A file that clang-format would change fails the run, with the lines it would change.
find src include tests tools bench fuzz python -type f \( -name '*.cpp' -o -name '*.h' \) -print0 |
  sort -z | xargs -0 clang-format --dry-run --Werror ||
  { echo "format: run clang-format -i on the files above" >&2; exit 1; }

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARNEL_WERROR=ON >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DVARNEL_SANITIZE=ON -DVARNEL_WERROR=ON \
  -DVARNEL_BENCH=OFF >/dev/null
cmake --build build-sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs"

bash scripts/fuzz.sh "${FUZZ_SECONDS:-60}"
