#!/usr/bin/env bash
# Nanoseconds per node per tick through Director::tick over 10,000 and
# 100,000 animated nodes, and 1,000 that stay in one core's cache (the
# ns_per_action counter; each node runs one looping sequence of five
# actions), and allocations per tick, beside the same work as one loop over
# flat arrays: the floor on this machine. The median of five runs of each;
# CPU=N pins the run to that core.
#
# usage: bench/tick.sh [BUILD_DIR]   (default build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
bench=$build/bench/bench_actions
[ -x "$bench" ] || { echo "no $bench: build it first (cmake --build --preset release)"; exit 1; }
pin=()
[ -n "${CPU:-}" ] && pin=(taskset -c "$CPU")
"${pin[@]}" "$bench" --benchmark_filter='BM_DirectorTick|BM_FlatArrays' \
  --benchmark_repetitions=5 --benchmark_report_aggregates_only=true 2>/dev/null |
  grep -E '^BM_.*_median' |
  sed -E 's/^BM_([A-Za-z]+)\/([0-9]+)_median.*allocs_per_tick=([0-9.]+).*ns_per_action=([0-9.]+).*/\1 \2 nodes: \4 ns per node per tick, \3 allocations per tick/'
