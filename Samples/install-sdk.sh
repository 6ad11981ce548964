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
# A game written against the engine API's flat folder of earlier SDKs still compiles: every header of a
# subsystem folder is reached from its flat path too.
flat="$build/sdk/flat-paths.cpp"
for header in "$build/sdk/include/orvel/Scripts/EngineAPI/"*.h; do
  echo "#include \"Scripts/EngineAPI/$(basename "$header")\""
done >"$flat"
${CXX:-c++} -std=c++20 -fsyntax-only -Wno-invalid-offsetof -I"$build/sdk/include/orvel" "$flat" || {
  echo "install-sdk: the engine API's flat header paths do not compile ($flat)" >&2
  exit 1
}
rm -f "$flat"
