#!/bin/sh
# Installs the SDK of a build folder afresh into the scratch prefix BUILD/sdk,
# where the checks that build games out of tree find it (check-template.sh,
# check-api-tour.sh, check-scripting-guide.sh): run once, it serves them all.
# Nothing of an earlier install is kept, so a header no longer installed is
# missed by the games built against it.
# Usage: Samples/install-sdk.sh BUILD-FOLDER
set -eu
case "${1:-}" in
-h | --help)
  sed -n '2,/^set -eu/{/^set/d;s/^# \{0,1\}//;p}' "$0"
  exit 0
  ;;
"" | -*)
  echo "usage: $0 BUILD-FOLDER" >&2
  exit 2
  ;;
esac
build=$(cd "$1" && pwd)
rm -rf "$build/sdk"
out=$(cmake --install "$build" --prefix "$build/sdk" 2>&1) || {
  echo "install-sdk: the SDK did not install: $out" >&2
  exit 1
}
