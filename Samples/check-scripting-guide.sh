#!/bin/sh
# Checks the examples of docs/SCRIPTING.md: each ```cpp block there must be
# lines of the file under Samples/ScriptingGuide/ named (in backquotes) on the
# last line of text before it, in order and unchanged; then builds that
# library (Samples/ScriptingGuide) out of tree in BUILD/scripting-guide
# against the SDK installed into BUILD/sdk (or the one SDK-PREFIX names,
# installed by Samples/install-sdk.sh), with warnings as errors. Fails on a
# block naming no file, a block the file does not hold, or a build that fails.
# Usage: Samples/check-scripting-guide.sh BUILD-FOLDER [SDK-PREFIX]
set -eu
cd "$(dirname "$0")/.."
build=$(cd "$1" && pwd)
guide="$build/scripting-guide"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "check-scripting-guide: $*" >&2
  exit 1
}

# Block N's lines to work/block-N, the file it names and its line to work/source-N.
awk -v work="$work" '
  /^```cpp$/ { n++; inside = 1; print source " " FNR > (work "/source-" n); next }
  inside && /^```$/ { inside = 0; next }
  inside { print > (work "/block-" n); next }
  NF { source = "-"; if (match($0, /`Samples\/ScriptingGuide\/[^`]*`/)) source = substr($0, RSTART + 1, RLENGTH - 2) }
' docs/SCRIPTING.md
blocks=0
for named in "$work"/source-*; do
  [ -e "$named" ] || fail "docs/SCRIPTING.md quotes no code"
  blocks=$((blocks + 1))
  read -r source line <"$named"
  block="$work/block-${named##*-}"
  [ "$source" != "-" ] && [ -f "$source" ] ||
    fail "docs/SCRIPTING.md:$line: the code block names no file of Samples/ScriptingGuide/ on the line before it"
  [ -s "$block" ] || fail "docs/SCRIPTING.md:$line: the code block is empty"
  # The block's lines one after another somewhere in the file.
  awk 'FNR == NR { want[++count] = $0; next }
       { lines[++total] = $0 }
       END {
         for (start = 1; start + count - 1 <= total; start++) {
           for (i = 1; i <= count && lines[start + i - 1] == want[i]; i++) {}
           if (i > count) exit 0
         }
         exit 1
       }' "$block" "$source" ||
    fail "docs/SCRIPTING.md:$line: the code block is not in $source as quoted"
done

if [ -n "${2:-}" ]; then
  sdk=$(cd "$2" && pwd)
else
  Samples/install-sdk.sh "$build" || fail "the SDK did not install"
  sdk="$build/sdk"
fi
rm -rf "$guide"
cmake -S Samples/ScriptingGuide -B "$guide" -G Ninja -DCMAKE_PREFIX_PATH="$sdk" \
  -DCMAKE_CXX_FLAGS="-Wall -Wextra -Werror" >"$work/configure" ||
  fail "the examples did not configure: $(cat "$work/configure")"
cmake --build "$guide" >"$work/build" || fail "the examples did not build: $(cat "$work/build")"
echo "check-scripting-guide: $blocks code blocks quoted as their files hold them, the examples built against the SDK"
