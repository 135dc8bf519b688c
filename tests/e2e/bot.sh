#!/usr/bin/env bash
# Plays the levels of a list from launch with the first seed whose level
# screen draws the wanted patient variant for the first of them, and checks
# that the bot finished each and then stood on the screen a player sees next.
#   bot.sh BIN VARIANT LEVELS SCREEN     e.g. bot.sh little-surgeon 2 1,2 LevelScreen
set -euo pipefail
bin=$1 variant=$2 levels=$3 screen=$4
first=${levels%%,*}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
for seed in $(seq 1 20); do
  if ! "$bin" --headless --seed "$seed" --autoplay "$levels" --dump "$dir/dump.json" >"$dir/out.txt"; then
    cat "$dir/out.txt"
    exit 1
  fi
  if grep -q "level $first variant $variant finished" "$dir/out.txt"; then
    cat "$dir/out.txt"
    for level in ${levels//,/ }; do
      grep -q "level $level variant [0-9]* finished" "$dir/out.txt" || { echo "level $level not finished"; exit 1; }
    done
    grep -q "\"running\": \"$screen\"" "$dir/dump.json" || {
      echo "not on $screen at the end:"; grep '"running"' "$dir/dump.json"; exit 1; }
    exit 0
  fi
done
echo "no seed in 1..20 drew variant $variant"
exit 1
