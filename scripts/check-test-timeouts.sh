#!/bin/sh
# Usage: scripts/check-test-timeouts.sh BUILD-DIR
#
# Fails when a CTest test of the build folder has no TIMEOUT property (or 0,
# which CTest reads as none), naming each such test: a hung test without one
# holds CI until CI's own limit. The build folder must be built (the test
# program's tests are listed by running it).
set -eu
case "${1:-}" in
-h | --help)
  sed -n '2,/^set -eu/{/^set/d;s/^# \{0,1\}//;p}' "$0"
  exit 0
  ;;
"" | -*)
  echo "usage: $0 BUILD-DIR" >&2
  exit 2
  ;;
esac
tests=$(mktemp)
trap 'rm -f "$tests"' EXIT
(cd "$1" && ctest --show-only=json-v1) >"$tests"
# CTest writes the list indented two spaces a level: a test's own keys at six,
# each of its properties' keys at ten.
awk '
  function finish() {
    if (test != "" && !timed) { untimed++; names = names "\n  " test }
    test = ""; timed = 0
  }
  /^  "tests" :/ { inTests = 1; next }
  !inTests { next }
  /^      "name" : / { finish(); total++; test = $0; sub(/^      "name" : "/, "", test); sub(/",?$/, "", test) }
  /^          "name" : "TIMEOUT"/ { property = 1; next }
  property && /^          "value" : / { value = $0; sub(/^ *"value" : /, "", value); timed = value + 0 > 0 }
  { property = 0 }
  END {
    finish()
    if (untimed) {
      print "check-test-timeouts: " untimed " of " total " tests have no TIMEOUT property" names > "/dev/stderr"
      exit 1
    }
    print "check-test-timeouts: all " total " tests have a timeout"
  }' "$tests"
