#!/usr/bin/env bash
# Frame figures of the whole game in a window (under Xvfb when there is no
# display): the bot plays every level that exists (or the LEVELS given, e.g.
# LEVELS=1,2) from launch, through the title and the level screen. For each
# scene in the order they ran: CPU time per frame (ticks plus draw
# submission, without the buffer swap) as mean, 99th percentile and worst,
# after the run's first frame; the most draw calls in a frame; and the
# game's own memory: resident memory minus the peak of an empty window with
# the same GL context on this machine.
#
# Then every frame over 16.7 ms of the game's thread, with what ran in it.
#
# usage: bench/frame_stats.sh [BUILD_DIR]   (default build/release)
#   RAW=1 also prints the JSON lines the game wrote.
#   LS_SLOW_FRAME_MS=5 lists the frames over 5 ms instead.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
game=$build/little-surgeon
empty=$build/bench/bench_empty_window
for f in "$game" "$empty"; do
  [ -x "$f" ] || { echo "no $f: build it first (cmake --build --preset release)"; exit 1; }
done

# Runs a program in the window with the frame figures on; prints their lines.
in_window() {
  if [ -n "${DISPLAY:-}" ]; then
    LS_FRAME_STATS=1 SDL_AUDIODRIVER=dummy "$@" 2>&1 >/dev/null | grep '^{"'
  else
    LS_FRAME_STATS=1 SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1280x1024x24' \
      "$@" 2>&1 >/dev/null | grep '^{"'
  fi
}

# The value of a key in a flat JSON line.
field() {
  sed -n "s/.*\"$1\": \"\{0,1\}\([^,\"}]*\).*/\1/p" <<<"$2"
}

minus() {
  awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a - b }'
}

empty_lines=$(in_window "$empty" 3)
empty_peak=$(field peak_rss_mb "$(head -1 <<<"$empty_lines")")
# The same window drawing two textured quads, blended as sprites and as
# particles are: what the GL driver takes for drawing code of its own (Mesa's
# software driver compiles it) is the difference, and part of the game's figure.
quads_lines=$(in_window "$empty" 3 --quads)
quads_peak=$(field peak_rss_mb "$(head -1 <<<"$quads_lines")")

# Not muted: on SDL's dummy driver the run is silent, but the game loads and
# keeps its sounds as it does for a player.
if [ -n "${LEVELS:-}" ]; then
  lines=$(in_window "$game" --seed 1 --autoplay "$LEVELS")
else
  lines=$(in_window "$game" --seed 1 --autoplay)
fi
[ -n "${RAW:-}" ] && { echo "$empty_lines"; echo "$quads_lines"; echo "$lines"; }
run=$(grep '^{"frames"' <<<"$lines")

echo "per frame, ms: wall = ticks + draw submission; thread = what the game's thread ran of it;"
echo "tex = GL storage of pictures; waits = frames held back for pictures still loading (longest)"
printf '%-3s %-14s %6s %8s %8s %8s %8s %8s %8s %5s %7s %7s %6s %8s\n' "#" scene frames "wall" \
  "p99" "worst" "thread" "p99" "worst" calls "own MB" "tex MB" waits "wait ms"
while IFS= read -r line; do
  printf '%-3s %-14s %6s %8s %8s %8s %8s %8s %8s %5s %7s %7s %6s %8s\n' "$(field index "$line")" \
    "$(field scene "$line")" "$(field frames "$line")" "$(field wall_ms_mean "$line")" \
    "$(field wall_ms_p99 "$line")" "$(field wall_ms_max "$line")" \
    "$(field thread_ms_mean "$line")" "$(field thread_ms_p99 "$line")" \
    "$(field thread_ms_max "$line")" "$(field draw_calls_max "$line")" \
    "$(minus "$(field rss_mb_max "$line")" "$empty_peak")" "$(field texture_mb_max "$line")" \
    "$(field waits "$line")" "$(field wait_ms_max "$line")"
done < <(grep '^{"scene"' <<<"$lines")

peak=$(field peak_rss_mb "$run")
echo
echo "whole run: $(field frames "$run") frames, the first $(field first_frame_ms "$run") ms;" \
  "after it, wall: mean $(field wall_ms_mean "$run"), p99 $(field wall_ms_p99 "$run")," \
  "worst $(field wall_ms_max "$run"); thread: mean $(field thread_ms_mean "$run")," \
  "p99 $(field thread_ms_p99 "$run"), worst $(field thread_ms_max "$run")"
echo "memory: whole-game peak $peak MB - empty window $empty_peak MB =" \
  "$(minus "$peak" "$empty_peak") MB of the game's own"
echo "        of which the GL driver's drawing code: an empty window drawing two quads peaks at" \
  "$quads_peak MB, $(minus "$quads_peak" "$empty_peak") MB above the empty one"
echo "        the game's own against that window: $(minus "$peak" "$quads_peak") MB"

# Each frame whose own-thread time passed the cap (16.7 ms; LS_SLOW_FRAME_MS
# sets another), with what ran in it.
slow=$(grep '^{"slow_frames"' <<<"$lines" || true)
echo
echo "frames over $(field slow_frame_ms "$slow") ms of the game's thread (the run's first among them):" \
  "$(field slow_frames "$slow")"
printf '  %-7s %-3s %-14s %7s %5s %7s %7s %7s %7s %5s %6s %6s %s\n' frame "#" scene thread ticks \
  "tick" "picture" "draw" "up KB" "spot" "sounds" "faults" "(scene changed; on the spot; sounds)"
while IFS= read -r line; do
  [ -n "$line" ] || continue
  printf '  %-7s %-3s %-14s %7s %5s %7s %7s %7s %7s %5s %6s %6s %s\n' "$(field slow_frame "$line")" \
    "$(field index "$line")" "$(field scene "$line")" "$(field thread_ms "$line")" \
    "$(field ticks "$line")" "$(field tick_ms "$line")" "$(field picture_ms "$line")" \
    "$(field draw_ms "$line")" "$(field uploaded_kb "$line")" "$(field on_the_spot "$line")" \
    "$(field sounds_asked "$line")/$(field sounds_loaded "$line")" "$(field major_faults "$line")" \
    "$(field scene_changed "$line"); $(field on_the_spot_names "$line"); $(field sounds "$line")"
done < <(grep '^{"slow_frame"' <<<"$lines" || true)
