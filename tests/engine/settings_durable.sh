#!/usr/bin/env bash
# A settings flush reaches the disk before it takes the file's name: the
# temporary file is synced before the rename and its folder after it. Read
# from the system calls of one flush under strace.
set -euo pipefail
tests=$1 log=$2
# LeakSanitizer cannot run under ptrace; the sanitizer build's leak check is
# done by the ordinary run of the same test.
ASAN_OPTIONS=detect_leaks=0 strace -f -qq -e trace=openat,fsync,fdatasync,rename,renameat,renameat2 -o "$log" \
  "$tests" --gtest_filter=SettingsTest.FlushWritesTheWholeFileAndReadsBack >/dev/null
awk '
  /openat\(.*settings\.txt\.tmp"/ { split($0, r, "= "); tmp = r[length(r)] + 0; next }
  /fsync\(|fdatasync\(/ {
    match($0, /\(([0-9]+)\)/); fd = substr($0, RSTART + 1, RLENGTH - 2) + 0
    if (!renamed && fd == tmp) tmpSynced = 1
    if (renamed && fd == dir) dirSynced = 1
    next
  }
  /rename.*settings\.txt\.tmp".*settings\.txt"/ { renamed = 1; next }
  renamed && /openat\(.*O_DIRECTORY/ { split($0, r, "= "); dir = r[length(r)] + 0; next }
  END {
    if (!tmpSynced) { print "the temporary file was not synced before the rename"; exit 1 }
    if (!renamed) { print "no rename of the temporary file seen"; exit 1 }
    if (!dirSynced) { print "the folder was not synced after the rename"; exit 1 }
    print "synced, renamed, folder synced"
  }' "$log"
