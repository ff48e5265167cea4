#!/usr/bin/env bash
# Rebuilds the seeds taken from the repository's own inputs: the bundled example, the recorded
# runs under tests/data and the bad inputs of the end-to-end error table. Hand-written seeds in
# fuzz/corpus/ stay as they are; the derived ones are overwritten.
#   fuzz/make_seeds.sh
set -euo pipefail
cd "$(dirname "$0")/.."
corpus=fuzz/corpus
mkdir -p "$corpus"/{config,reader,run}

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
done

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
