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

# Whatever sits under the file's name: a pipe neither holds the start nor is
# read, and is replaced by a settings file at exit.
rm -f "$file"
mkfifo "$file"
HOME=$home XDG_DATA_HOME= SDL_VIDEODRIVER=offscreen timeout 30 "$bin" --until 0.5 --mute \
  2>"$home/pipe.err" || { echo "the game did not start and end with a pipe as its settings file"; exit 1; }
grep -q "settings file $file is refused" "$home/pipe.err" || { echo "no warning for the pipe: $(cat "$home/pipe.err")"; exit 1; }
[ -f "$file" ] || { echo "the pipe was not replaced by a settings file"; exit 1; }

# A save that fails says which file and why, once.
rm -rf "$home/.local/share/little-surgeon"
printf 'not a folder' >"$home/.local/share/little-surgeon"
HOME=$home XDG_DATA_HOME= SDL_VIDEODRIVER=offscreen "$bin" --until 0.5 --mute 2>"$home/unsaved.err"
[ "$(grep -c "settings not saved to $file" "$home/unsaved.err")" = 1 ] ||
  { echo "a failed save was not said once: $(cat "$home/unsaved.err")"; exit 1; }
echo "settings kept in $file; a pipe in its place refused, a failed save said"
