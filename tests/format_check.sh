#!/usr/bin/env bash
# Every C++ file of the tree is laid out by the tree's .clang-format.
set -euo pipefail
cd "$(dirname "$0")/.."
bad=0
while IFS= read -r -d '' f; do
  if ! clang-format --dry-run --Werror "$f" >/dev/null 2>&1; then
    echo "not clang-formatted: $f"
    bad=1
  fi
done < <(find app ads toolkit screens surgery automation engine tools tests bench \
           \( -name '*.cpp' -o -name '*.hpp' \) -print0)
[ "$bad" -eq 0 ] && echo "every C++ file is clang-formatted"
exit "$bad"
