#!/bin/sh
# Builds the character model library (Scripts/CharacterModel) out of tree
# against the SDK installed in SDK-PREFIX (Samples/install-sdk.sh), as a game's
# own script library is built, into BUILD/character-model-sdk: its sources
# must compile with nothing but what the SDK ships. The library built so must
# be a script library of the name the SDK ships it under, with the entry the
# player loads, and the SDK must ship that library, its headers and its
# package file. The build folder is removed when the check passes and kept
# for a look when it fails.
# Usage: Samples/check-character-model-sdk.sh BUILD-FOLDER SDK-PREFIX
set -eu
case "${1:-}" in
-h | --help)
  sed -n '2,/^set -eu/{/^set/d;s/^# \{0,1\}//;p}' "$0"
  exit 0
  ;;
"" | -*)
  echo "usage: $0 BUILD-FOLDER SDK-PREFIX" >&2
  exit 2
  ;;
esac
[ $# -eq 2 ] || {
  echo "usage: $0 BUILD-FOLDER SDK-PREFIX" >&2
  exit 2
}
cd "$(dirname "$0")/.."
build=$(cd "$1" && pwd)
sdk=$(cd "$2" && pwd)
out="$build/character-model-sdk"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "check-character-model-sdk: $*" >&2
  exit 1
}

for shipped in lib/orvel/Managed/CharacterModel.so lib/cmake/Orvel/Libraries/CharacterModel.cmake \
  include/orvel/Scripts/CharacterModel/CharacterTexts.h include/orvel/Scripts/CharacterModel/Runtime/ModelLimits.h; do
  [ -f "$sdk/$shipped" ] || fail "the SDK does not ship $shipped"
done
rm -rf "$out"
cmake -S Scripts/CharacterModel -B "$out" -G Ninja -DCMAKE_PREFIX_PATH="$sdk" >"$work/configure" 2>&1 ||
  fail "the library did not configure against the SDK: $(cat "$work/configure")"
cmake --build "$out" >"$work/build" 2>&1 || fail "the library did not build against the SDK: $(cat "$work/build")"
library="$out/Managed/CharacterModel.so"
[ -f "$library" ] || fail "no $library"
nm -D --defined-only "$library" | grep -q ' OrvelScriptAssemblyEntry$' || fail "$library has no assembly entry"
readelf -p .note.orvel "$library" 2>/dev/null | grep -q 'CharacterModel.dll' ||
  fail "$library does not carry the name CharacterModel.dll in its note"
rm -rf "$out"
echo "check-character-model-sdk: the character model library built out of tree against the SDK, which ships it"
