#!/usr/bin/env bash
# The game in a window keeps its settings in the user's data folder and
# writes them at exit, keeping what it read; a headless run never touches it.
set -euo pipefail
bin=$1 home=$2/settings_home
file=$home/.local/share/little-surgeon/settings.txt
rm -rf "$home"
mkdir -p "$home"
HOME=$home XDG_DATA_HOME= "$bin" --headless --until 0.5
if [ -e "$file" ]; then
  echo "a headless run wrote $file"
  exit 1
fi
HOME=$home XDG_DATA_HOME= SDL_VIDEODRIVER=offscreen "$bin" --until 0.5 --mute
[ -f "$file" ] || { echo "the windowed game wrote no $file"; exit 1; }
printf 'COIN_DATA=7\n' >"$file"
HOME=$home XDG_DATA_HOME= SDL_VIDEODRIVER=offscreen "$bin" --until 0.5 --mute
grep -qx 'COIN_DATA=7' "$file" || { echo "the coin store was lost: $(cat "$file")"; exit 1; }
echo "settings kept in $file"
