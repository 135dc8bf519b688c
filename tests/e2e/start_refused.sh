#!/usr/bin/env bash
# --start opens only a stage and patient its level has: for every level that
# --levels lists, its last stage with its last patient opens, and one stage
# or one patient past them (or a level past the last) is refused with exit
# status 2 and the level's stages and patients in the message.
#   start_refused.sh BIN
set -euo pipefail
bin=$1
listing=$("$bin" --headless --levels)
failures=0
run() {  # START EXPECTED-STATUS EXPECTED-MESSAGE
  local status=0 err
  err=$("$bin" --headless --seed 1 --start "$1" --until 1 2>&1 >/dev/null) || status=$?
  if [ "$status" -ne "$2" ] || ! grep -qF -- "$3" <<<"$err"; then
    echo "--start $1: exit $status, wanted $2 with \"$3\"; it said: $err"
    failures=$((failures + 1))
  fi
}
range() { [ "$1" -eq 1 ] && echo "1" || echo "1 to $1"; }
last=0
while read -r _ level _ stages _ patients; do
  message="level $level has stages $(range "$stages") and patients $(range "$patients")"
  run "$level:$stages:$patients" 0 ""
  run "$level:$((stages + 1)):1" 2 "$message"
  run "$level:1:$((patients + 1))" 2 "$message"
  last=$level
done <<<"$listing"
[ "$last" -gt 0 ] || { echo "--levels listed nothing"; exit 1; }
run "$((last + 1))" 2 "there is no level $((last + 1))"
[ "$failures" -eq 0 ] || exit 1
echo "every level's own stages and patients open; the others are refused"
