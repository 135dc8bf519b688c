#!/usr/bin/env bash
# The libraries of the browser build, compiled to wasm once and kept in
# build/web-deps/prefix: zlib, libpng, FreeType and pugixml from Debian's source
# packages (fetched through a private deb-src list, leaving the machine's
# own apt configuration alone), GoogleTest from Debian's googletest sources,
# and the header-only nlohmann-json, stb and fast_float copied from the host.
# Also, from npm into build/web-node, the drivers of the browser tests:
# playwright-core for Chromium, puppeteer-core for Firefox (WebDriver BiDi)
# and selenium-webdriver for WebKitGTK (WebKitWebDriver). Sourced by scripts/web and scripts/test, after
# scripts/deps.sh has installed the packages (LS_WITH_WEB=1).
set -euo pipefail

ls_web_root() { cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd; }

# The deb-src twin of every deb line the machine uses, in lists of our own.
ls_web_apt_sources() {
  local dir=$1 file
  : >"$dir/src.list"
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$file" ] || continue
    sed -n 's/^deb \(.*\)/deb-src \1/p' "$file" >>"$dir/src.list"
  done
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    sed 's/^Types:.*/Types: deb-src/' "$file" >"$dir/parts/$(basename "$file")"
  done
}

# apt-get with only our list and our own state folder.
ls_web_apt() {
  local dir=$1
  shift
  apt-get -o Dir::Etc::SourceList="$dir/src.list" -o Dir::Etc::SourceParts="$dir/parts" \
    -o Dir::State::Lists="$dir/lists" -o Dir::Cache="$dir/cache" -o APT::Sandbox::User=root \
    -qq "$@"
}

LS_WEB_SOURCE_PACKAGES=(zlib libpng1.6 freetype pugixml)

ls_web_fetch_sources() {
  local dir=$1 pkg missing=()
  for pkg in "${LS_WEB_SOURCE_PACKAGES[@]}"; do
    compgen -G "$dir/src/$pkg-*/" >/dev/null || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  mkdir -p "$dir/parts" "$dir/lists/partial" "$dir/cache/archives/partial" "$dir/src"
  ls_web_apt_sources "$dir"
  ls_web_apt "$dir" update
  for pkg in "${missing[@]}"; do
    # A security suite may list a version its mirror no longer holds: the
    # release's own version then does.
    (cd "$dir/src" && { ls_web_apt "$dir" source "$pkg" || ls_web_apt "$dir" source "$pkg/$(
      . /etc/os-release && echo "$VERSION_CODENAME")"; }) >/dev/null
  done
}

ls_web_cmake_dep() {
  local src=$1 build=$2 prefix=$3 toolchain=$4
  shift 4
  cmake -S "$src" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
    -DLS_WASM_PREFIX="$prefix" -Wno-dev "$@" >/dev/null
  cmake --build "$build" -j "$(nproc)" >/dev/null
  cmake --install "$build" >/dev/null
}

# Waits for the compilers started side by side; fails if any failed.
ls_web_wait() {
  local pid failed=0
  for pid in "$@"; do
    wait "$pid" || failed=1
  done
  return $failed
}

# zlib's own CMake list wants Windows files that Debian's source leaves out;
# the library is a handful of C files.
ls_web_zlib() {
  local src=$1 build=$2 prefix=$3 c pids=()
  mkdir -p "$build" "$prefix/include" "$prefix/lib/pkgconfig"
  [ -f "$src/zconf.h" ] || cp "$src/zconf.h.in" "$build/zconf.h"
  for c in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate \
    inftrees trees uncompr zutil; do
    emcc -O2 -DHAVE_UNISTD_H -I"$build" -c "$src/$c.c" -o "$build/$c.o" &
    pids+=($!)
  done
  ls_web_wait "${pids[@]}"
  emar rcs "$prefix/lib/libz.a" "$build"/*.o
  cat >"$prefix/lib/pkgconfig/zlib.pc" <<EOF
prefix=$prefix
Name: zlib
Description: zlib compression library
Version: $(sed -n 's/^#define ZLIB_VERSION "\(.*\)"/\1/p' "$src/zlib.h")
Libs: -L\${prefix}/lib -lz
Cflags: -I\${prefix}/include
EOF
  cp "$src/zlib.h" "$prefix/include/"
  cp "$(ls "$src/zconf.h" "$build/zconf.h" 2>/dev/null | head -1)" "$prefix/include/"
}

# libpng's CMake list spends minutes on checks under emcc; its library is
# these C files and the configuration it ships ready-made.
ls_web_libpng() {
  local src=$1 build=$2 prefix=$3 c pids=()
  mkdir -p "$build" "$prefix/include" "$prefix/lib"
  cp "$src/scripts/pnglibconf.h.prebuilt" "$build/pnglibconf.h"
  for c in png pngerror pngget pngmem pngpread pngread pngrio pngrtran pngrutil pngset pngtrans \
    pngwio pngwrite pngwtran pngwutil; do
    emcc -O2 -I"$build" -I"$prefix/include" -c "$src/$c.c" -o "$build/$c.o" &
    pids+=($!)
  done
  ls_web_wait "${pids[@]}"
  emar rcs "$prefix/lib/libpng16.a" "$build"/*.o
  cp "$src/png.h" "$src/pngconf.h" "$build/pnglibconf.h" "$prefix/include/"
}

ls_web_headers() {
  local prefix=$1
  mkdir -p "$prefix/include" "$prefix/lib/pkgconfig" "$prefix/share/cmake"
  cp -r /usr/include/nlohmann /usr/include/stb /usr/include/fast_float "$prefix/include/"
  cp -r /usr/share/cmake/nlohmann_json "$prefix/share/cmake/"
  cat >"$prefix/lib/pkgconfig/stb.pc" <<EOF
prefix=$prefix
includedir=\${prefix}/include/stb

Name: stb
Description: stb single-file libraries (headers only)
Version: 0.0
Cflags: -I\${includedir}
EOF
}

LS_WEB_DEPS_VERSION="zlib libpng freetype pugixml gtest headers v5"

ls_web_deps_done() {
  local stamp
  stamp=$(ls_web_root)/build/web-deps/prefix/.complete
  [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$LS_WEB_DEPS_VERSION" ]
}

# Only the download, when the libraries are still to be built: scripts/test
# runs it while the native builds compile.
ls_web_sources() {
  ls_web_deps_done || ls_web_fetch_sources "$(ls_web_root)/build/web-deps/apt"
}

ls_web_deps() {
  local root
  root=$(ls_web_root)
  local deps=$root/build/web-deps
  local prefix=$deps/prefix
  local stamp=$prefix/.complete
  local toolchain=$root/cmake/web-toolchain.cmake
  if ls_web_deps_done; then
    return 0
  fi
  echo "== web: building zlib, libpng, FreeType, pugixml and GoogleTest for wasm (once)"
  rm -rf "$prefix" "$deps/build"
  ls_web_fetch_sources "$deps/apt"
  ls_web_headers "$prefix"
  local src=$deps/apt/src
  ls_web_zlib "$(ls -d "$src"/zlib-*/ | head -1)" "$deps/build/zlib" "$prefix"
  ls_web_libpng "$(ls -d "$src"/libpng1.6-*/ | head -1)" "$deps/build/libpng" "$prefix"
  ls_web_cmake_dep "$(ls -d "$src"/freetype-*/ | head -1)" "$deps/build/freetype" "$prefix" \
    "$toolchain" -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  ls_web_cmake_dep "$(ls -d "$src"/pugixml-*/ | head -1)" "$deps/build/pugixml" "$prefix" \
    "$toolchain" -DPUGIXML_BUILD_TESTS=OFF
  ls_web_cmake_dep /usr/src/googletest "$deps/build/googletest" "$prefix" "$toolchain" \
    -DCMAKE_CXX_FLAGS="-fexceptions" -Dgtest_disable_pthreads=ON -DBUILD_GMOCK=OFF
  echo "$LS_WEB_DEPS_VERSION" >"$stamp"
}

LS_WEB_NODE_PACKAGES=(playwright-core@1.57.0 puppeteer-core@26.3.0 selenium-webdriver@4.54.0)

ls_web_node() {
  local dir wanted missing=()
  dir=$(ls_web_root)/build/web-node
  for wanted in "${LS_WEB_NODE_PACKAGES[@]}"; do
    grep -qs "\"version\": \"${wanted##*@}\"" "$dir/node_modules/${wanted%@*}/package.json" ||
      missing+=("$wanted")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  mkdir -p "$dir"
  echo "== web: ${missing[*]} from npm"
  npm install --prefix "$dir" --no-audit --no-fund --silent "${LS_WEB_NODE_PACKAGES[@]}"
}

LS_LIGHTHOUSE_VERSION=13.8.0

# Lighthouse from npm, for bench/lighthouse.sh only (not the suite), in
# build/bench-node.
ls_web_lighthouse() {
  local dir
  dir=$(ls_web_root)/build/bench-node
  if [ -f "$dir/node_modules/lighthouse/package.json" ] &&
    grep -q "\"version\": \"$LS_LIGHTHOUSE_VERSION\"" "$dir/node_modules/lighthouse/package.json"; then
    return 0
  fi
  mkdir -p "$dir"
  echo "== web: lighthouse $LS_LIGHTHOUSE_VERSION from npm"
  npm install --prefix "$dir" --no-audit --no-fund --silent "lighthouse@$LS_LIGHTHOUSE_VERSION"
}
