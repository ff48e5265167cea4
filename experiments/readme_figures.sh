#!/usr/bin/env bash
# Draws the README's two figures again from the runs it describes, on the first 1,000
# transactions of T10I4D100K (tests/data/slices): experiments/example_recall.png (recall per
# size against the window, sound against legacy) and experiments/example_track_bounds_hold.png
# (the answers whose bounds hold over the stream). The runs go to a scratch directory, removed
# at the end. BUILD_DIR names the build (default build).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
cmake --build "$build" -j 4 --target varnel varnel_evaluate varnel_track varnel_config >/dev/null
out=$(mktemp -d "${TMPDIR:-/tmp}/varnel-figures-XXXXXX")
trap 'rm -rf "$out"' EXIT
slice=tests/data/slices/T10I4D100K.txt
experiments/run.py "$slice" tests/data/evaluate/t10_sound/configSample.txt \
  noOfBucket=1:8 setting=sound,legacy --dataset T10I4D100K-slice --varnel "$build/varnel" \
  --out "$out/recall"
cp "$out/recall/plots/recall.png" experiments/example_recall.png
experiments/run.py "$slice" tests/data/evaluate/t10_sound/configSample.txt \
  setting=sound,legacy --track --dataset T10I4D100K-slice --varnel "$build/varnel" \
  --out "$out/track"
cp "$out/track/plots/track_bounds_hold.png" experiments/example_track_bounds_hold.png
echo "experiments/example_recall.png and experiments/example_track_bounds_hold.png drawn again"
