#!/usr/bin/env bash
# Runs the native game and its wasm build under node with the same command
# line and checks that both end with the same exit status and the same dump,
# byte for byte.
#   same_dump.sh NATIVE_BINARY WASM_JS OUT_PREFIX ARGS...
set -uo pipefail
native=$1 wasm=$2 out=$3
shift 3
"$native" --headless "$@" --dump "$out.native.json" >"$out.native.txt" 2>&1
native_status=$?
node --no-experimental-fetch "$wasm" --headless "$@" --dump "$out.wasm.json" >"$out.wasm.txt" 2>&1
wasm_status=$?
if [ "$native_status" != "$wasm_status" ]; then
  echo "native exit $native_status, wasm exit $wasm_status"
  tail -5 "$out.native.txt" "$out.wasm.txt"
  exit 1
fi
if ! cmp "$out.native.json" "$out.wasm.json"; then
  diff "$out.native.json" "$out.wasm.json" | head -20
  exit 1
fi
echo "same dump natively and in wasm (exit $native_status): $*"
