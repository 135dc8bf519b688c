#!/usr/bin/env bash
# Plays level 1 from launch with the first seed whose level screen draws the
# wanted patient variant, and checks the bot came back to the level screen.
set -euo pipefail
bin=$1 variant=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
for seed in $(seq 1 20); do
  if ! "$bin" --headless --seed "$seed" --autoplay 1 --dump "$dir/dump.json" >"$dir/out.txt"; then
    cat "$dir/out.txt"
    exit 1
  fi
  if grep -q "level 1 variant $variant finished" "$dir/out.txt"; then
    cat "$dir/out.txt"
    grep -q '"running": "LevelScreen"' "$dir/dump.json" || { echo "not back at the level screen"; exit 1; }
    exit 0
  fi
done
echo "no seed in 1..20 drew variant $variant"
exit 1
