#!/usr/bin/env bash
# Builds the program and runs it on the bundled example in a scratch copy of examples/, made
# under $TMPDIR (or /tmp); it prints where.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
[ -f build/CMakeCache.txt ] || cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc 2>/dev/null || echo 2)" --target varnel
run=$(mktemp -d "${TMPDIR:-/tmp}/varnel-example-XXXXXX")
cp examples/configSample.txt examples/baskets.txt "$run"/
exe="$PWD/build/varnel"
(cd "$run" && "$exe" > stdout.txt)
echo "The example ran in $run:"
ls -l "$run"
echo "Standard output is in $run/stdout.txt; its last lines:"
tail -n 12 "$run/stdout.txt"
