#!/usr/bin/env bash
# Listing the levels draws nothing and plays nothing: even without --headless
# it opens no window and no sound device (no ALSA warnings), and reads no
# settings file.
#   levels_touch_no_device.sh BIN WORKDIR
set -euo pipefail
bin=$1 dir=$2/levels_no_device
rm -rf "$dir"
mkdir -p "$dir/home"
# An offscreen window and a sound device would both open here, if asked for.
HOME=$dir/home XDG_DATA_HOME= SDL_VIDEODRIVER=offscreen \
  strace -f -qq -e trace=openat,open -o "$dir/trace" "$bin" --levels >"$dir/out" 2>"$dir/err"
grep -q '^level 1 stages [0-9]* patients [0-9]*$' "$dir/out" || {
  echo "no level table:"; cat "$dir/out" "$dir/err"; exit 1; }
[ ! -s "$dir/err" ] || { echo "it printed on standard error:"; cat "$dir/err"; exit 1; }
if grep -E '"(/dev/snd|/usr/share/alsa/|/dev/dri/|[^"]*little-surgeon/settings)' \
  "$dir/trace"; then
  echo "--levels opened the files above (sound, video or settings)"
  exit 1
fi
echo "--levels touched neither sound nor video"
