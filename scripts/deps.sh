#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, test and play, when
# any is missing. As root it runs apt-get; otherwise it prints the one line
# to run and fails.
set -euo pipefail

LS_PACKAGES=(
  build-essential cmake ninja-build pkg-config clang-format
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libpugixml-dev libstb-dev zlib1g-dev libpng-dev libfreetype-dev
  libsdl2-dev libsdl2-mixer-dev libgles-dev libegl-dev libcairo2-dev libpango1.0-dev
  fonts-dejavu-core fonts-lohit-deva fonts-dseg espeak-ng sox xvfb xauth strace
)

# The browser build and its tests: Debian's Emscripten (with the acorn its
# optimiser needs), fast_float for libc++ 13, the googletest sources, the
# tools that unpack source packages, make MP3s and shrink PNGs, and the three
# browser engines of the page tests: Chromium, Firefox ESR and WebKitGTK
# (whose WebKitWebDriver drives the MiniBrowser of libwebkit2gtk-4.1-0).
LS_WEB_PACKAGES=(
  emscripten node-acorn libfast-float-dev googletest dpkg-dev lame optipng chromium npm
  firefox-esr webkit2gtk-driver
)

# The Debian package and its test (scripts/package, scripts/test): the
# library dependencies come from dpkg-shlibdeps, the manual page from
# help2man; the menu entry and the metainfo are checked with their own
# validators.
LS_PACKAGE_PACKAGES=(dpkg-dev help2man appstream desktop-file-utils)

# Only scripts/fuzz needs these: Clang with libFuzzer and its sanitizers.
LS_FUZZ_PACKAGES=(clang libclang-rt-dev)

ls_missing_packages() {
  local missing=()
  for p in "${LS_PACKAGES[@]}" ${LS_WITH_WEB:+"${LS_WEB_PACKAGES[@]}"} \
    ${LS_WITH_PACKAGE:+"${LS_PACKAGE_PACKAGES[@]}"} ${LS_WITH_FUZZ:+"${LS_FUZZ_PACKAGES[@]}"}; do
    # A command of the same name (node from another source, say) also counts.
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
      { [ "$p" = npm ] && command -v npm >/dev/null; } || missing+=("$p")
  done
  echo "${missing[@]:-}"
}

ls_install_deps() {
  local missing
  missing=$(ls_missing_packages)
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: $missing"
    export DEBIAN_FRONTEND=noninteractive
    # Another install already under way (a second checkout's build, say) is
    # waited for rather than failed on.
    apt-get -o DPkg::Lock::Timeout=900 update -qq
    # shellcheck disable=SC2086
    apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends $missing >/dev/null
  else
    echo "Missing packages. Run:"
    echo "  sudo apt-get install -y $missing"
    return 1
  fi
}
