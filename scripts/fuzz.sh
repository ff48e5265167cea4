#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang and runs each for a given time (seconds, default 60)
# on a working copy of its seed corpus (BUILD/corpus/NAME, kept between runs, so a later run goes
# on from what an earlier one found). Prints the executions of every harness. Any finding fails
# the script; its input is kept under BUILD/findings/. BUILD is the build directory,
# FUZZ_BUILD_DIR (relative to the repository, or absolute; default build-fuzz).
#   scripts/fuzz.sh [SECONDS] [HARNESS...]
# Harnesses: config_fuzzer, reader_fuzzer, run_fuzzer, miner_fuzzer, tools_fuzzer (default: all
# five, one after another).
# FUZZ_JOBS=N runs N worker processes per harness (libFuzzer's -fork=N) for long local runs;
# FUZZ_RUNS=N ends each harness after N executions (SECONDS still caps the time), counted over all
# its processes together, as is the count printed.
#   FUZZ_JOBS=4 FUZZ_RUNS=10000000 scripts/fuzz.sh 5400 run_fuzzer
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
harnesses=("$@")
[ ${#harnesses[@]} -gt 0 ] || harnesses=(config_fuzzer reader_fuzzer run_fuzzer miner_fuzzer tools_fuzzer)
jobs=${FUZZ_JOBS:-1}
build=${FUZZ_BUILD_DIR:-build-fuzz}
case $build in /*) ;; *) build=$PWD/$build ;; esac
command -v clang++ >/dev/null 2>&1 || { echo "fuzz: clang++ is needed" >&2; exit 1; }
CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARNEL_FUZZ=ON \
  -DVARNEL_TESTS=OFF -DVARNEL_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target "${harnesses[@]}"
mkdir -p "$build/findings"
# The formats are checked when compiling, so AddressSanitizer need not parse every printf again
# (a tenth of a wide run), and a report goes without the stacks of where its memory was allocated
# and freed (unwinding at every allocation cost another 7%): run the input kept under findings/
# with the harness alone to get them. Options given in ASAN_OPTIONS come after these and win.
export ASAN_OPTIONS="check_printf=0:malloc_context_size=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
for h in "${harnesses[@]}"; do
  seeds=$PWD/fuzz/corpus/${h%_fuzzer}
  work=$build/corpus/${h%_fuzzer}
  log=$build/$h.log
  mkdir -p "$work"
  cp -n "$seeds"/* "$work"/ 2>/dev/null || true
  # Inputs that run faster get picked more often (up to 30 times): the slow ones, wide runs with
  # lists past 4096 entries, still run, but no longer take most of the time. A feature counts as
  # rare while seen fewer than 16 times (not 255): with the thousands of features of a whole run,
  # the list of rare ones stays short, where keeping it took up to a quarter of the time.
  options=(-max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048
           -entropic_scale_per_exec_time=1 -entropic_feature_frequency_threshold=16
           -artifact_prefix="$build/findings/$h-" -print_final_stats=1)
  [ "$jobs" -le 1 ] || options+=(-fork="$jobs")
  [ -z "${FUZZ_RUNS:-}" ] || options+=(-runs="$FUZZ_RUNS")
  echo "fuzz: $h for ${seconds}s, $jobs process(es)" >&2
  status=0
  "$build/fuzz/$h" "${options[@]}" "$work" >"$log" 2>&1 || status=$?
  # In-process runs end with their statistics, forked ones with the last progress line.
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  [ -n "$runs" ] || runs=$(sed -n 's/^#\([0-9]*\).*/\1/p' "$log" | tail -n 1)
  if [ "$status" -ne 0 ] || grep -qE '^==[0-9]+==ERROR|^SUMMARY: |deadly signal|Test unit written' \
      "$log"; then
    tail -n 40 "$log" >&2
    echo "fuzz: $h found a fault (status $status); see $log and $build/findings/" >&2
    exit 1
  fi
  echo "fuzz: $h: ${runs:-?} executions, no finding" >&2
done
