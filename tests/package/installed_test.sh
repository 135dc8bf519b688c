#!/usr/bin/env bash
# The game as a school's computer gets it: the .deb's menu entry, metainfo,
# manual page, icons and copyright are checked, then the package is
# installed (with dpkg into this machine when run as root, else unpacked
# into a scratch root), the installed binary plays level 1 headless with the
# bot, reading nothing from the build or source tree, lets an --assets
# folder win over its own placeholders, and opens its window under Xvfb for
# a screenshot of the title; as root the package is then removed
# and must leave no file behind.
#   installed_test.sh PACKAGE.deb SOURCE_DIR
set -euo pipefail
deb=$(realpath "$1") src=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

root=$work/root
dpkg-deb -x "$deb" "$root"
share=$root/usr/share

# The libraries' versions in Depends come from dpkg-shlibdeps, not from a hand-kept list.
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libsdl2-2.0-0 libsdl2-mixer-2.0-0 libstdc++6; do
  grep -q "\b$lib (>= " <<<"$depends" || fail "Depends has no computed $lib: $depends"
done
desktop-file-validate "$share"/applications/*.desktop || fail "desktop-file-validate"
grep -qx 'Categories=Game;KidsGame;' "$share"/applications/*.desktop || fail "menu categories"
appstreamcli validate --no-net "$share"/metainfo/*.metainfo.xml || fail "appstreamcli validate"
icon=$(sed -n 's/^Icon=//p' "$share"/applications/*.desktop)
for size in 16 32 48 64 128 256 512; do
  png=$share/icons/hicolor/${size}x$size/apps/$icon.png
  # A PNG's width and height are the big-endian words at bytes 16 and 20.
  [ "$(od -An -tu1 -j16 -N8 "$png" | awk '{print $3 * 256 + $4 "x" $7 * 256 + $8}')" = "${size}x$size" ] ||
    fail "no ${size} px icon $png"
done
zcat "$share"/man/man6/little-surgeon.6.gz | grep -q 'autoplay' || fail "the manual page lacks --help's flags"
fonts=$(find "$share/little-surgeon" -name '*.ttf' -o -name '*.otf')
[ -n "$fonts" ] || fail "no bundled font"
for font in $fonts; do
  grep -q "^Files: .*/$(basename "$font")\$" "$share/doc/little-surgeon/copyright" ||
    fail "the copyright file does not name $(basename "$font")'s licence"
done

if [ "$(id -u)" -eq 0 ]; then
  how="installed with dpkg"
  # One installed copy at a time on this machine: other checkouts run this too.
  exec 9>/tmp/little-surgeon-package-test.lock
  flock 9
  apt() { apt-get -o DPkg::Lock::Timeout=900 -qq "$@" >"$work/apt.log" 2>&1 || {
    cat "$work/apt.log"; fail "apt-get $*"; }; }
  apt install -y --no-install-recommends "$deb"
  bin=/usr/games/little-surgeon
else
  how="unpacked into a scratch root"
  bin=$root/usr/games/little-surgeon
fi

home=$work/home
mkdir -p "$home"
# Level 1 with the bot; every file it opens is listed to see where its data came from.
HOME=$home XDG_DATA_HOME='' strace -f -qq -e trace=openat -o "$work/trace" \
  "$bin" --headless --seed 1 --autoplay 1 >"$work/bot.txt" 2>&1 || {
  cat "$work/bot.txt"; fail "the installed game's bot run"; }
grep -q '^bot: level 1 variant [0-9]* finished' "$work/bot.txt" || {
  cat "$work/bot.txt"; fail "level 1 not finished"; }
if grep -F "\"$src/" "$work/trace" | grep -v ENOENT | head -3 | grep .; then
  fail "the installed game read the files above from the source or build tree"
fi
grep -q "\"${bin%/games/little-surgeon}/share/little-surgeon/catalog/" "$work/trace" ||
  fail "the installed game did not read its installed catalog"

# --assets still wins file by file: a 16 px picture in place of the loading
# screen's 600 x 300 title.
mkdir -p "$work/art"
cp "$share/icons/hicolor/16x16/apps/$icon.png" "$work/art/ZEL_110620_loadingtitle.png"
HOME=$home XDG_DATA_HOME='' "$bin" --headless --seed 1 --until 0.5 --assets "$work/art" --dump - |
  tr -d ' \n' | grep -q '"box":\[[^]]*,16\.0\],"image":"ZEL_110620_loadingtitle.png"' ||
  fail "--assets does not win over the installed placeholder"

# Its window on a virtual display: the title screen, 12 s in.
HOME=$home XDG_DATA_HOME='' SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1280x1024x24' \
  "$bin" --mute --seed 1 --screenshot "$work/title.png" --until 12 >"$work/window.txt" 2>&1 || {
  cat "$work/window.txt"; fail "the installed game's window"; }
[ "$(od -An -tu1 -j16 -N8 "$work/title.png" | awk '{print $3 * 256 + $4 "x" $7 * 256 + $8}')" = 540x960 ] ||
  fail "no 540 x 960 screenshot of the title"
# A drawn title holds thousands of colours; a blank frame packs into a few KB.
[ "$(stat -c %s "$work/title.png")" -gt 50000 ] || fail "the title screenshot is (nearly) blank"

if [ "$(id -u)" -eq 0 ]; then
  apt purge -y little-surgeon
  dpkg-query -W -f='${Status}' little-surgeon 2>/dev/null | grep -q "install ok" &&
    fail "little-surgeon is still installed"
  left=$(dpkg-deb -c "$deb" | awk '{print $6}' | sed 's#^\.##' | grep -v '/$' |
    while read -r f; do [ ! -e "$f" ] || echo "$f"; done)
  for dir in /usr/share/little-surgeon /usr/share/doc/little-surgeon; do
    [ ! -e "$dir" ] || left="$left $dir"
  done
  [ -z "$left" ] || fail "removing the package left: $left"
fi
echo "the package ($how) plays level 1, opens its window, and both validators pass"
