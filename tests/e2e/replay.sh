#!/usr/bin/env bash
# Replays a recorded input script twice with the same seed and compares the
# two dumps byte for byte.
set -euo pipefail
bin=$1 script=$2 out=$3
for run in 1 2; do
  "$bin" --headless --seed 42 --script "$script" --dump "$out/replay$run.json"
done
cmp "$out/replay1.json" "$out/replay2.json"
echo "the two replays ended in the same state"
