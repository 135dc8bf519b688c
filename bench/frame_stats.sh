#!/usr/bin/env bash
# Frame figures of the real game in a window (under Xvfb when there is no
# display): CPU time per frame (ticks plus draw submission, without the
# buffer swap), GL draw calls per frame, peak resident memory and the time
# from start to the first frame, over the last 120 frames of each scene.
#
# usage: bench/frame_stats.sh [BUILD_DIR]   (default build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
game=$build/little-surgeon
[ -x "$game" ] || { echo "no $game: build it first (cmake --build --preset release)"; exit 1; }

run() {  # name, then the game's arguments
  local name=$1
  shift
  local line
  if [ -n "${DISPLAY:-}" ]; then
    line=$(LS_FRAME_STATS=1 SDL_AUDIODRIVER=dummy "$game" --mute --seed 1 "$@" 2>&1 >/dev/null | grep '^{"frames"')
  else
    line=$(LS_FRAME_STATS=1 SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1280x1024x24' \
      "$game" --mute --seed 1 "$@" 2>&1 >/dev/null | grep '^{"frames"')
  fi
  echo "$name: $line"
}

# Stage 1 of Surgery 1 while the bot plays it: the tools, meters and pop-ups.
run "surgery1-stage1" --start 1 --autoplay 1 --until "${STAGE1_UNTIL:-40}"
# The result stage: the level-complete celebration with its three particle
# systems starts 1 s in; the last 120 frames are its first two seconds.
run "surgery1-celebration" --start 1:4 --until 3
