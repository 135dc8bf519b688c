# The browser build: Debian's Emscripten with the wasm builds of zlib,
# FreeType, pugixml and GoogleTest that scripts/web_deps.sh puts in
# build/web-deps/prefix (headers-only libraries are copied there too).
# Used by the `web` preset; scripts/web and scripts/test make the prefix first.
# Tests run under node; Node 18 and later run Emscripten 3.1.6 output only
# without their built-in fetch.
find_program(LS_NODE NAMES node nodejs REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${LS_NODE};--no-experimental-fetch" CACHE STRING "")
execute_process(COMMAND em-config EMSCRIPTEN_ROOT OUTPUT_VARIABLE LS_EMSCRIPTEN_ROOT
                OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT LS_EMSCRIPTEN_ROOT)
  set(LS_EMSCRIPTEN_ROOT /usr/share/emscripten)
endif()
include(${LS_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake)

get_filename_component(LS_SOURCE_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(LS_WASM_PREFIX "${LS_SOURCE_ROOT}/build/web-deps/prefix" CACHE PATH
    "Where the wasm builds of the libraries the game needs are installed")
list(APPEND CMAKE_FIND_ROOT_PATH "${LS_WASM_PREFIX}")
list(APPEND CMAKE_PREFIX_PATH "${LS_WASM_PREFIX}")
# pkg-config would otherwise hand out the host's own x86 libraries.
set(ENV{PKG_CONFIG_LIBDIR} "${LS_WASM_PREFIX}/lib/pkgconfig:${LS_WASM_PREFIX}/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# Exceptions are used (JSON parsing, the standard library); what libc++ 13
# lacks of C++20 (floating-point from_chars, the range algorithms) comes from
# the compat header, which every C++ file includes first.
set(CMAKE_C_FLAGS_INIT "-fexceptions")
set(CMAKE_CXX_FLAGS_INIT "-fexceptions -isystem ${LS_WASM_PREFIX}/include \
-include ${LS_SOURCE_ROOT}/engine/platform/web/libcxx13_compat.hpp")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fexceptions")
# -O2 rather than -O3: the page downloads the code, so size counts.
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "")
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "")
# The optimiser of optimised links is JavaScript that needs Debian's acorn.
set(CMAKE_C_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
