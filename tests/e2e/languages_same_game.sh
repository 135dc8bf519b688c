#!/usr/bin/env bash
# The bot plays the whole game in two languages chosen two ways (--lang, and
# the locale) with one seed: the dumps must state their language and be the
# same in every other line (timings, positions, the audio log's file names).
#   languages_same_game.sh BIN
set -euo pipefail
bin=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=C \
  "$bin" --headless --seed 3 --autoplay --lang en --dump "$dir/en.json" >"$dir/en.txt"
env -u LANGUAGE -u LC_MESSAGES LC_ALL=de_AT.UTF-8 LANG=C \
  "$bin" --headless --seed 3 --autoplay --dump "$dir/de.json" >"$dir/de.txt"
grep -q '"language": "en"' "$dir/en.json" || { echo "the English dump does not say en"; exit 1; }
grep -q '"language": "de"' "$dir/de.json" || { echo "the German dump does not say de"; exit 1; }
for l in en de; do
  [ "$(grep -c 'finished in' "$dir/$l.txt")" -ge 6 ] || { echo "$l: the bot did not finish every level"; cat "$dir/$l.txt"; exit 1; }
  grep -v '"language":' "$dir/$l.json" >"$dir/$l.rest"
done
grep -q '"file": "vac_snd_' "$dir/en.rest" || { echo "no praise voice in the audio log"; exit 1; }
diff "$dir/en.rest" "$dir/de.rest" && cmp -s "$dir/en.txt" "$dir/de.txt" ||
  { echo "the two languages played differently"; exit 1; }
echo "the same game in en and de ($(wc -l <"$dir/en.rest") lines of dump)"
