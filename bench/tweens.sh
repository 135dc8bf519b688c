#!/usr/bin/env bash
# bench_actions' tick workload in tween.js and GSAP under Node.js, at 1,000,
# 10,000 and 100,000 objects (see bench/tweens.mjs), to set beside
# bench/tick.sh's figures. Installs both libraries from npm into
# build/bench-node the first time. CPU=N pins every run to that core.
#
# usage: bench/tweens.sh
set -euo pipefail
cd "$(dirname "$0")/.."
TWEENJS_VERSION=25.0.0
GSAP_VERSION=3.15.1
dir=build/bench-node
if ! grep -qs "\"version\": \"$TWEENJS_VERSION\"" "$dir/node_modules/@tweenjs/tween.js/package.json" ||
  ! grep -qs "\"version\": \"$GSAP_VERSION\"" "$dir/node_modules/gsap/package.json"; then
  mkdir -p "$dir"
  npm install --prefix "$dir" --no-audit --no-fund --silent \
    "@tweenjs/tween.js@$TWEENJS_VERSION" "gsap@$GSAP_VERSION"
fi
pin=()
[ -n "${CPU:-}" ] && pin=(taskset -c "$CPU")
for library in tween.js gsap; do
  for n in 1000 10000 100000; do
    "${pin[@]}" node bench/tweens.mjs "$dir" "$library" "$n"
  done
done
