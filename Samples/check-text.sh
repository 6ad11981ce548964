#!/bin/sh
# Plays the Text sample headless at 320x240 for 3 frames on the given GL ES
# level, writing frame 3 as a PNG file, and fails on a non-zero exit, a
# logged error, objects still registered after shut-down, unless the script
# logs 216 vertices, 2 lines and 53 visible characters and exactly one font
# texture rebuild, or unless the 'd' of "red" in frame 3 is FreeType's own
# coverage of the glyph (DejaVu Sans, size 24, no hinting) in red on black,
# drawn through the font texture's own bilinear filter.
# Usage: Samples/check-text.sh BUILD-FOLDER GLES-LEVEL
set -eu
cd "$(dirname "$0")/.."
build=$(cd "$1" && pwd)
level=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "check-text: $*" >&2
  cat "$work/log" "$work/out" >&2 || true
  exit 1
}

"$build/Tools/orvel-player" "$build/Data/Text" --headless --frames 3 --size 320x240 --gles-api "$level" \
  --png-dir "$work/png" --png-frames 3 --log "$work/log" >"$work/out" ||
  fail "the player failed"
for line in "log errors: 0" "objects left: 0"; do
  grep -qxF "$line" "$work/out" || fail "expected \"$line\" in the summary"
done
for line in "vertices: 216" "lines: 2" "visible characters: 53"; do
  grep -qF "$line" "$work/log" || fail "expected \"$line\" in the log"
done
rebuilds=$(grep -c "font texture rebuilt" "$work/log" || true)
[ "$rebuilds" -eq 1 ] || fail "$rebuilds font texture rebuild lines, not 1"

# The 'd' of "red": its quad as the script logged it (y up; the camera shows y 0 at the top row).
quad=$(sed -n 's/.*glyph d: left \(-*[0-9]*\) top \(-*[0-9]*\) right \(-*[0-9]*\) bottom \(-*[0-9]*\).*/\1 \2 \3 \4/p' \
  "$work/log" | head -n 1)
[ -n "$quad" ] || fail "no glyph quad in the log"
set -- $quad
x0=$1
y0=$((-$2))
x1=$3
y1=$((-$4))
font=$(sed -n 's/^ORVEL_BUILTIN_FONT_FILE:FILEPATH=//p' "$build/CMakeCache.txt")
"$build/Samples/orvel-sample-check" --glyph "$work/png/frame-00003.png" "$font" 100 24 \
  "$x0,$y0,$x1,$y1" 255,0,0 0,0,0 || fail "the 'd' of \"red\" is not FreeType's glyph"
echo "check-text: 216 vertices, 2 lines, 53 visible characters, one rebuild; the 'd' is FreeType's coverage"
