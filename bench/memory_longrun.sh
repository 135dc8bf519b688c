#!/usr/bin/env bash
# Resident memory over many playthroughs of level 1 in one process: the bot
# plays it again and again while the process's RSS is sampled. Flat memory
# means nothing (logs, caches) grows with the length of play.
#   bench/memory_longrun.sh [PLAYTHROUGHS] [BINARY]
set -euo pipefail
runs=${1:-2000}
bin=${2:-build/release/little-surgeon}
levels=$(printf '1,%.0s' $(seq "$runs"))
log=$(mktemp)
samples=$(mktemp)
trap 'rm -f "$log" "$samples"' EXIT

"$bin" --headless --seed 1 --autoplay "${levels%,}" 2>"$log" >/dev/null &
pid=$!
while kill -0 "$pid" 2>/dev/null; do
  rss=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
  [ -n "$rss" ] && echo "$(grep -c ' finished ' "$log" || true) $rss" >>"$samples"
  sleep 1
done
wait "$pid" || { echo "the run failed:"; tail -3 "$log"; exit 1; }
played=$(grep -c ' finished ' "$log" || true)
[ "$played" -eq "$runs" ] || { echo "only $played of $runs playthroughs finished"; exit 1; }

# From the first sample past a tenth of the run (start-up and the first
# loads behind) to the last.
awk -v runs="$runs" '
  $1 >= runs / 10 && !from { from = $1; fromRss = $2 }
  { last = $1; lastRss = $2; if ($2 > most) most = $2 }
  END {
    if (!from || last == from) { print "too few samples"; exit 1 }
    printf "RSS %.1f MB after %d playthroughs, %.1f MB after %d (peak %.1f MB): %.2f KB per playthrough\n",
      fromRss / 1024, from, lastRss / 1024, last, most / 1024, (lastRss - fromRss) / (last - from)
  }' "$samples"
