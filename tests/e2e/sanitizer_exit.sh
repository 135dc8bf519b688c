#!/usr/bin/env bash
# Every kind of sanitizer report ends the run with status 66, apart from the
# 1 of a failed expectation and the 2 of a malformed script.
set -uo pipefail
probe=$1
for fault in heap overflow leak; do
  "$probe" "$fault" 2>/dev/null
  status=$?
  if [ "$status" -ne 66 ]; then
    echo "a $fault report exited with $status, not 66"
    exit 1
  fi
done
"$probe" none || { echo "a clean run failed"; exit 1; }
echo "every sanitizer report exited with 66"
