#!/usr/bin/env bash
# The benchmark suite: the exact miner, the first pass against a raw parse, the whole pipeline,
# and reading and the exact miner as whole processes against a plain parse loop, on synthetic
# files and on the public benchmark files when they are present. Prints one table at the end.
#   bench/run.sh [--build DIR] [--data DIR] [--reps N] [--quick] [--before BENCH_DIR]
# --build: the build directory (default build/, configured and built as needed);
# --data: where the public files are looked for (default ../shared/data beside the repository;
#   skipped when absent); --reps: repetitions per figure, medians reported (default 5);
# --quick: one repetition and short timings, to check that everything runs; --before: the bench/
#   directory of another build, whose whole-process rows run alternating with this build's.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=$repo/build
data=$repo/../shared/data
reps=5
quick=0
before=
while [ $# -gt 0 ]; do
  case $1 in
    --build) build=$2; shift 2 ;;
    --data) data=$2; shift 2 ;;
    --reps) reps=$2; shift 2 ;;
    --quick) quick=1; reps=1; shift ;;
    --before) before=$2; shift 2 ;;
    *) sed -n '2,11p' "$0" >&2; exit 2 ;;
  esac
done
jobs=${JOBS:-4}

cmake -S "$repo" -B "$build" -DVARNEL_BENCH=ON >/dev/null
cmake --build "$build" -j "$jobs" --target varnel varnel_generate varnel_miner_bench \
  varnel_pipeline_bench varnel_raw_parse varnel_mine_file varnel_plain_parse varnel_peak_memory \
  varnel_track >/dev/null
bin=$build/bench
work=$build/bench-data
mkdir -p "$work"

# The pipeline's stream: 200 buckets of 1,000 transactions of the classic sparse kind.
stream=$work/T10I4D200K-synthetic.txt
[ -e "$stream" ] || "$build/varnel_generate" --transactions 200000 --length 10 \
  --pattern-length 4 --items 1000 "$stream"

miner_flags=(--benchmark_repetitions="$reps" --benchmark_out="$work/miner.json"
  --benchmark_out_format=json)
[ "$reps" -gt 1 ] && miner_flags+=(--benchmark_report_aggregates_only=true)
[ "$quick" -eq 1 ] && miner_flags+=(--benchmark_min_time=0.01)
data_flag=()
[ -d "$data" ] && data_flag=(--data_dir="$(cd "$data" && pwd)")
echo "== exact miner, first pass and raw parse (in-process)" >&2
"$bin/varnel_miner_bench" --work_dir="$work" "${data_flag[@]}" "${miner_flags[@]}" >&2

echo "== pipeline (whole process)" >&2
pipeline=$work/pipeline.jsonl
"$bin/varnel_pipeline_bench" "$build/varnel" "$stream" 1000 200000 --name T10I4D200K-synthetic \
  --reps "$reps" --json >"$pipeline"
# The public files: name, item count, transaction count. Each runs in both settings, with sizes up
# to 3 over the whole file, and with sizes up to 4 over its first 20 buckets (sound runs of size 4
# on sparse files mine far more than size 3).
while read -r name items count; do
  [ -e "$data/$name.txt" ] || continue
  for setting in "" --legacy; do
    "$bin/varnel_pipeline_bench" "$build/varnel" "$data/$name.txt" "$items" "$count" \
      --name "$name" --reps "$reps" --json $setting >>"$pipeline"
    "$bin/varnel_pipeline_bench" "$build/varnel" "$data/$name.txt" "$items" "$count" \
      --name "$name" --reps "$reps" --json --sizes 4 --last-bucket 19 $setting >>"$pipeline"
  done
done <<'FILES'
T10I4D100K 870 100000
retail 16470 88162
mushroom 119 8124
chess 75 3196
connect 129 67557
FILES

echo "== reading and the exact miner (whole process)" >&2
read_flags=(--reps "$reps" --json "$work/read.json")
[ -d "$data" ] && read_flags+=(--data "$data")
[ -n "$before" ] && read_flags+=(--ref "$before")
"$repo/bench/read_table.py" "$bin" "$build/varnel_generate" "$work" "${read_flags[@]}" \
  >"$work/read.txt"

echo "== tracking a run against the plain run (whole process)" >&2
: >"$work/track.txt"
if [ -d "$data" ]; then
  track_reps=$reps
  [ "$quick" -eq 1 ] || [ "$track_reps" -le 3 ] || track_reps=3
  only=()
  [ "$quick" -eq 1 ] && only=(--only mushroom)
  "$repo/bench/track_table.py" "$build" "$data" "$work" --reps "$track_reps" "${only[@]}" \
    --json "$work/track.json" >"$work/track.txt"
fi

echo "== varnel_stream from a file, a pipe and against the bucket loop (whole process)" >&2
: >"$work/stream.txt"
if [ -f "$data/T10I4D100K.txt" ] && [ -f "$data/retail.txt" ]; then
  streams=("$data/T10I4D100K.txt:870")
  [ "$quick" -eq 1 ] || streams+=("$data/retail.txt:16470")
  "$repo/bench/stream_table.py" "$build" "${streams[@]}" --reps "$reps" >"$work/stream.txt"
  "$repo/bench/stream_table.py" "$build" "${streams[@]}" --memory >>"$work/stream.txt"
fi

python3 "$repo/bench/summarize.py" "$work/miner.json" "$pipeline"
cat "$work/read.txt"
cat "$work/track.txt"
cat "$work/stream.txt"
