#!/usr/bin/env bash
# When the game's peak resident memory is reached: the bot plays in the
# window (under Xvfb when there is no display, sound on SDL's dummy driver,
# as bench/frame_stats.sh runs it) while the game's VmHWM and VmRSS are read
# every few milliseconds. Prints each rise of the peak by at least STEP MB
# (default 1) after the first second, with the resident memory a second
# later: a rise that falls back at once is a moment of overlap (a scene
# arriving while the last one is still held), one that stays is the scene's
# own. Then about when each scene started: the run's length shared out by
# the frames each scene drew.
#
# usage: bench/memory_peaks.sh [BUILD_DIR] [LEVELS]   (default build/release, every level)
#   STEP=0.5 shows smaller rises.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
game=$build/little-surgeon
[ -x "$game" ] || { echo "no $game: build it first (cmake --build --preset release)"; exit 1; }
step_kb=$(awk -v s="${STEP:-1}" 'BEGIN { printf "%d", s * 1024 }')
args=(--seed 1 --autoplay)
[ -n "${2:-}" ] && args+=("$2")
log=$(mktemp)
samples=$(mktemp)
trap 'rm -f "$log" "$samples"' EXIT

if [ -n "${DISPLAY:-}" ]; then
  LS_FRAME_STATS=1 SDL_AUDIODRIVER=dummy "$game" "${args[@]}" >/dev/null 2>"$log" &
else
  LS_FRAME_STATS=1 SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1280x1024x24' \
    "$game" "${args[@]}" >/dev/null 2>"$log" &
fi
runner=$!

# The game is the runner itself or a process under it (xvfb-run).
find_game() {
  local pid=$1 child
  if [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = "little-surgeon" ]; then
    echo "$pid"
    return 0
  fi
  for child in $(cat "/proc/$pid/task/$pid/children" 2>/dev/null); do
    find_game "$child" && return 0
  done
  return 1
}
pid=""
while [ -z "$pid" ] && kill -0 "$runner" 2>/dev/null; do
  pid=$(find_game "$runner" || true)
  sleep 0.01
done
[ -n "$pid" ] || { echo "the game did not start:"; tail -3 "$log"; exit 1; }

start=$(date +%s%N)
while kill -0 "$pid" 2>/dev/null; do
  hwm="" rss=""
  while read -r key value _; do
    case $key in
      VmHWM:) hwm=$value ;;
      VmRSS:) rss=$value ;;
    esac
  done <"/proc/$pid/status" 2>/dev/null || true
  [ -n "$hwm" ] && echo "$((($(date +%s%N) - start) / 1000000)) $hwm $rss" >>"$samples"
  sleep 0.004
done
wait "$runner" || { echo "the run failed:"; tail -3 "$log"; exit 1; }

echo "rises of the peak (MB), and the resident memory a second later:"
awk -v step="$step_kb" '
  { t[NR] = $1; hwm[NR] = $2; rss[NR] = $3 }
  END {
    last = 0
    for (i = 1; i <= NR; ++i) {
      if (t[i] < 1000 || hwm[i] - last < step) { if (t[i] < 1000) last = hwm[i]; continue }
      later = rss[i]
      for (j = i; j <= NR && t[j] <= t[i] + 1000; ++j) later = rss[j]
      printf "%9.2f s  peak %6.1f  (+%4.1f)  a second later %6.1f\n", t[i] / 1000, hwm[i] / 1024,
        (hwm[i] - last) / 1024, later / 1024
      last = hwm[i]
    }
  }' "$samples"
echo
echo "scenes, about when they started:"
length=$(awk 'END { print $1 / 1000 }' "$samples")
grep '^{"scene"' "$log" | awk -v length_s="$length" '
  {
    match($0, /"scene": "[^"]*"/); name[NR] = substr($0, RSTART + 10, RLENGTH - 11)
    match($0, /"frames": [0-9]+/); frames[NR] = substr($0, RSTART + 10, RLENGTH - 10)
    total += frames[NR]
  }
  END {
    for (i = 1; i <= NR; ++i) {
      printf "%9.2f s  %s\n", at * length_s / total, name[i]
      at += frames[i]
    }
  }'
