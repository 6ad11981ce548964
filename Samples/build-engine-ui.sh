#!/bin/sh
# Installs the SDK of a build folder afresh into BUILD/sdk-ui and builds the
# engine UI sample (Samples/EngineUI, linking the OrvelEngine.UI.dll the SDK
# ships) out of tree against it in BUILD/engine-ui, once for every bundle
# Samples/check-engine-ui.sh plays (the CTest fixture of those checks).
# Usage: Samples/build-engine-ui.sh BUILD-FOLDER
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
cd "$(dirname "$0")/.."
build=$(cd "$1" && pwd)
sdk="$build/sdk-ui"
game="$build/engine-ui"
rm -rf "$sdk" "$game"
out=$(cmake --install "$build" --prefix "$sdk" 2>&1) || {
  echo "build-engine-ui: the SDK did not install: $out" >&2
  exit 1
}
out=$(cmake -S Samples/EngineUI -B "$game" -G Ninja -DCMAKE_PREFIX_PATH="$sdk" 2>&1) || {
  echo "build-engine-ui: the sample did not configure: $out" >&2
  exit 1
}
out=$(cmake --build "$game" 2>&1) || {
  echo "build-engine-ui: the sample did not build: $out" >&2
  exit 1
}
echo "build-engine-ui: SDK installed into $sdk, the sample built out of tree into $game"
