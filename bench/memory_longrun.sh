#!/usr/bin/env bash
# Resident memory over many playthroughs of the whole game in one process:
# the bot plays every level, again and again, while the process's RSS is
# sampled every second. Flat memory means nothing (logs, caches) grows with
# the length of play.
#
# The bot carries on through each level's Next into the following level, so
# one playthrough is the list of every level ("--autoplay 1,2,3,4,5,6"); a
# list of "1,1,1" would play levels 1 to 6 for each entry. After the last
# level, Next leads back to the level screen, where the bot picks the first
# level again. The bot reports its levels at the end, so the playthroughs
# behind a sample are told from its time: each takes about as long.
#   bench/memory_longrun.sh [PLAYTHROUGHS] [BINARY]
set -euo pipefail
runs=${1:-1000}
bin=${2:-build/release/little-surgeon}
game=$("$bin" --headless --levels | awk '{printf "%s%s", sep, $2; sep = ","}')
[ -n "$game" ] || { echo "$bin --levels listed no level"; exit 1; }
per_game=$(tr ',' '\n' <<<"$game" | wc -l)
levels=$(printf "$game,%.0s" $(seq "$runs"))
log=$(mktemp)
samples=$(mktemp)
trap 'rm -f "$log" "$samples"' EXIT

"$bin" --headless --seed 1 --autoplay "${levels%,}" >"$log" 2>&1 &
pid=$!
start=$(date +%s%N)
while kill -0 "$pid" 2>/dev/null; do
  rss=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
  [ -n "$rss" ] && echo "$((($(date +%s%N) - start) / 1000000)) $rss" >>"$samples"
  sleep 1
done
wait "$pid" || { echo "the run failed:"; tail -3 "$log"; exit 1; }
played=$(grep -c ' finished ' "$log" || true)
[ "$played" -eq "$((runs * per_game))" ] ||
  { echo "$played levels finished, not $runs playthroughs of $per_game levels"; exit 1; }

# From the first sample past a tenth of the run (start-up and the first
# loads behind) to the last.
awk -v runs="$runs" '
  { t[NR] = $1; rss[NR] = $2; if ($2 > most) most = $2 }
  END {
    if (NR < 3) { print "too few samples: make the run longer"; exit 1 }
    for (i = 1; t[i] < t[NR] / 10; ++i) {}
    from = runs * t[i] / t[NR]; last = runs * t[NR - 1] / t[NR]
    if (last <= from) { print "too few samples: make the run longer"; exit 1 }
    printf "RSS %.1f MB after about %d playthroughs, %.1f MB after about %d (peak %.1f MB): %.2f KB per playthrough\n",
      rss[i] / 1024, from, rss[NR - 1] / 1024, last, most / 1024, (rss[NR - 1] - rss[i]) / (last - from)
  }' "$samples"
