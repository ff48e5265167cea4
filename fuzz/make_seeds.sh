#!/usr/bin/env bash
# Rebuilds the seeds taken from the repository's own inputs: the bundled example, the recorded
# runs under tests/data (sound and legacy), the bad inputs of the end-to-end error table and a few
# files with more than 4096 itemsets of a size. Hand-written seeds in fuzz/corpus/ stay as they
# are; the derived ones are overwritten.
#   fuzz/make_seeds.sh
set -euo pipefail
cd "$(dirname "$0")/.."
corpus=fuzz/corpus
mkdir -p "$corpus"/{config,reader,run,miner}

# Configurations and transaction files, each distinct one once.
put() {  # put DIR NAME FILE
  cp "$3" "$corpus/$1/$2"
}
put config example examples/configSample.txt
head -n 60 examples/baskets.txt >"$corpus/reader/example_head"
python3 fuzz/make_run_seed.py examples/configSample.txt examples/baskets.txt "$corpus/run/example"
for dir in tests/data/golden/*/; do
  name=$(basename "$dir")
  put config "golden_$name" "$dir/configSample.txt"
  put reader "golden_$name" "$dir/data.txt"
  python3 fuzz/make_run_seed.py "$dir/configSample.txt" "$dir/data.txt" "$corpus/run/golden_$name"
  python3 fuzz/make_miner_seed.py "$dir/configSample.txt" "$dir/data.txt" \
    "$corpus/miner/golden_$name"
  # As a bucket run, the transactions as written (an item listed again kept).
  python3 fuzz/make_miner_seed.py --mode 3 "$dir/configSample.txt" "$dir/data.txt" \
    "$corpus/miner/golden_bucket_$name"
done
# The same runs with the word legacy after epsilon (their transaction files are the same).
for dir in tests/data/golden-legacy/*/; do
  name=$(basename "$dir")
  put config "golden_legacy_$name" "$dir/configSample.txt"
  python3 fuzz/make_run_seed.py "$dir/configSample.txt" "$dir/data.txt" \
    "$corpus/run/golden_legacy_$name"
done
python3 fuzz/make_miner_seed.py --skip 2 examples/configSample.txt examples/baskets.txt \
  "$corpus/miner/example_skip_2"
# The configuration rewritten before one of the exact miner's reads: the same values (other
# spacing, other spelling, the later lines changed) and other ones (expectedK, numItem, emptied).
for rewrite in "1 0" "2 1" "2 2" "3 3" "2 4" "2 5" "3 6" "1 9"; do
  python3 fuzz/make_run_seed.py --rewrite $rewrite tests/data/golden/basic/configSample.txt \
    tests/data/golden/basic/data.txt "$corpus/run/rewrite_${rewrite// /_}"
done

# Lists of more than 4096 entries: pairs fewer than N (the list is never pruned), and lists of
# pairs and of triples pruned while they grow.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# wide NAME N EXPECTEDK NUMITEM NUMTRANS "NOOFBUCKET BUCKETSIZE CURBUCKETNO" TRANSACTION...
wide() {
  local name=$1
  printf '%s %s 0.01 %s %s 0.5\ndata.txt tree.txt out.txt\n%s\n0.5\n' "$2" "$3" "$4" "$5" "$6" \
    >"$scratch/configSample.txt"
  shift 6
  printf '%s\n' "$@" >"$scratch/data.txt"
  python3 fuzz/make_run_seed.py "$scratch/configSample.txt" "$scratch/data.txt" \
    "$corpus/run/wide_$name"
  python3 fuzz/make_miner_seed.py "$scratch/configSample.txt" "$scratch/data.txt" \
    "$corpus/miner/wide_$name"
}
block() {  # block FIRST LENGTH: a transaction of LENGTH items from FIRST on
  echo "$2 $(seq -s ' ' "$1" $(($1 + $2 - 1)))"
}
spread() {  # spread FIRST LENGTH: a transaction of LENGTH distinct items, 89 apart modulo 9000
  local items=()
  for ((i = 0; i < $2; i++)); do items+=($((($1 + 89 * i) % 9000))); done
  echo "$2 ${items[*]}"
}
wide pairs_below_n 5000 2 5000 100000 "1 1 0" "$(block 0 92)"
wide pairs_pruned 4097 2 9000 100000 "2 2 0" "$(spread 1 100)" "$(spread 5 100)"
wide pairs_overlapping 4500 2 6000 3 "1 2 0" "$(block 0 100)" "$(block 30 100)"
wide triples 4097 3 4097 100000 "2 1 1" "$(block 0 32)" "$(block 16 32)"

# The configuration checks, one bad value each.
i=0
while IFS= read -r line; do
  i=$((i + 1))
  printf '%b' "$line" >"$corpus/config/error_$i"
done <<'EOF'
11 3 0 10 120 0\ndata.txt t out.txt\n2 10 2\n0.5\n
0 3 0 10 120 0\ndata.txt t out.txt\n2 10 2\n0.5\n
4 0 0 10 120 0\ndata.txt t out.txt\n2 10 2\n0.5\n
4 3 0 10 120 0\ndata.txt t out.txt\n0 10 2\n0.5\n
4 3 0 10 120 0\ndata.txt t out.txt\n2 0 2\n0.5\n
4 3 0 10 120 0\ndata.txt t out.txt\n2 10 -1\n0.5\n
4 3 0 10 120 0\ndata.txt t out.txt\n2 10 2\n0\n
4 3 0 10 120 0\ndata.txt t out.txt\n2 10 2\n
4 3 0 10 120 0\ndata.txt t out.txt\n2 1000000 2147\n0.5\n
4 3 0 10 120 0\ndata.txt t out.txt\n2147483647 2 0\nnan\n
EOF

# The transaction file's errors, each after a few good transactions.
i=0
while IFS= read -r line; do
  i=$((i + 1))
  printf '3 0 3 7\n3 1 4 8\n%b' "$line" >"$corpus/reader/error_$i"
done <<'EOF'
3 1 2
3 1 x 2\n
3 1 12abc 2\n
3 1 4294967296 2\n
-1 1 2\n
17 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 0\n
101 0\n
2 3 16\n
2 3 100\n
2 -1 3\n
1 -2147483648\n1 2147483647\n
EOF
