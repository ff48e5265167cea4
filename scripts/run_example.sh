#!/usr/bin/env bash
# Builds the program and runs it on the bundled example in a scratch copy of examples/, made
# under $TMPDIR (or /tmp). Ends with what the run was asked, its answer as a table, where its
# files are and the next command; the program's own output stays in the run's directory.
# VARNEL_EXE names a program already built (varnel_evaluate beside it): nothing is installed or
# built then.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -n "${VARNEL_EXE:-}" ]; then
  exe=$VARNEL_EXE
  evaluate="$(dirname "$exe")/varnel_evaluate"
else
  bash scripts/setup.sh
  [ -f build/CMakeCache.txt ] || cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build -j "$(nproc 2>/dev/null || echo 2)" --target varnel varnel_evaluate >/dev/null
  exe="$PWD/build/varnel"
  evaluate=build/varnel_evaluate
fi
run=$(mktemp -d "${TMPDIR:-/tmp}/varnel-example-XXXXXX")
cp examples/configSample.txt examples/baskets.txt "$run"/
(cd "$run" && "$exe" >stdout.txt)

# The configuration's fields, in the order the program reads them.
fields=$(tr -s ' \t\n' ' ' <"$run/configSample.txt")
read -r top sizes _ _ _ _ data _ _ window bucket last _ <<<"$fields"
first=$((last - window + 1))
[ "$first" -ge 0 ] || first=0
echo
echo "Asked (configSample.txt): the $top most frequent itemsets of each size 1 to $sizes over the"
echo "last $window buckets of $bucket transactions of $data (buckets $first to $last, transactions"
echo "$((first * bucket)) to $(((last + 1) * bucket - 1)))."
echo
echo "The answer, each size from the most frequent itemset down. The support of an itemset is the"
echo "number of transactions of the window that hold it; the window keeps summaries, not the"
echo "transactions, so it gives bounds: the true support lies between min and max (equal when the"
echo "summaries know it exactly)."
echo
# stdout.txt lists each size index s (itemset size s + 1) under "~~~ Size s ~~~~", then each
# answer's items and "max: X and min: Y".
awk '
  /^~~~ Size [0-9]+ ~~~~/ { size = $3 + 1; answering = 1; next }
  answering && /max: [0-9]+ and min: [0-9]+/ {
    items = ""
    for (i = 1; i <= NF && $i != "max:"; i++) items = items (items == "" ? "" : " ") $i
    printf "%d\t%s\t%d\t%d\n", size, items, $(i + 4), $(i + 1)
  }
' "$run/stdout.txt" | sort -t "$(printf '\t')" -k1,1n -k4,4nr -k3,3nr -k2,2 |
  awk -F '\t' 'BEGIN { printf "%-5s %-16s %6s %6s\n", "size", "items", "min", "max" }
               { printf "%-5s %-16s %6s %6s\n", $1, $2, $3, $4 }'
echo
echo "The run's files are in $run:"
echo "the program's standard output (stdout.txt), debug.txt, count.txt, time.txt and time2.txt."
echo "Next, recount the answer over the window and compare it with the exact top $top"
echo "(varnel_evaluate writes answer.tsv and accuracy.tsv there):"
echo
echo "    $evaluate $run"
