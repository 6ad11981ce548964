#!/bin/sh
# Plays one bundle of the engine UI sample, built out of tree against the
# installed SDK by Samples/build-engine-ui.sh (BUILD/engine-ui), with the
# installed player headless on a virtual clock at 320x240 on the OpenGL ES
# device of the given level (3 by default), with its input file
# Samples/EngineUI/BUNDLE-input.txt, writing the frames its pixel table names
# as PNG files. Fails unless the run logs no error and leaves no object, the
# lines of Samples/EngineUI/BUNDLE-expected.txt appear in its log in that
# order, and the pixels of Samples/EngineUI/BUNDLE-pixels.txt (frame, x and y
# from the bottom left, colour, tolerance) hold, and so does each glyph the
# log names ("frame N: glyph CODE SIZE X0,Y0,X1,Y1 R,G,B BR,BG,BB": FreeType's
# rendering of the bundle's font in that region of frame N, from the top
# left; the frame must be one of the pixel table's). Given another screen size,
# it plays as many frames at that size and compares the log with
# Samples/EngineUI/BUNDLE-expected-SIZE.txt only (the pixels are 320x240's).
# Usage: Samples/check-engine-ui.sh BUILD-FOLDER BUNDLE [3|2] [WIDTHxHEIGHT]
set -eu
case "${1:-}" in
-h | --help)
  sed -n '2,/^set -eu/{/^set/d;s/^# \{0,1\}//;p}' "$0"
  exit 0
  ;;
"" | -*)
  echo "usage: $0 BUILD-FOLDER BUNDLE [3|2] [WIDTHxHEIGHT]" >&2
  exit 2
  ;;
esac
if [ $# -lt 2 ] || [ $# -gt 4 ]; then
  echo "usage: $0 BUILD-FOLDER BUNDLE [3|2] [WIDTHxHEIGHT]" >&2
  exit 2
fi
size=${4:-320x240}
case "$size" in
[1-9]*x[1-9]*) ;;
*)
  echo "usage: $0 BUILD-FOLDER BUNDLE [3|2] [WIDTHxHEIGHT]" >&2
  exit 2
  ;;
esac
cd "$(dirname "$0")/.."
. Samples/common-check.sh
bundle=$2
check_start "check-engine-ui $bundle" "$1" "${3:-3}"
sdk="$build/sdk-ui"
game="$build/engine-ui"
sample=Samples/EngineUI
[ -d "$game/Data/$bundle" ] || fail "no bundle $game/Data/$bundle (run Samples/build-engine-ui.sh first)"
expected="$sample/$bundle-expected.txt"
[ "$size" = 320x240 ] || expected="$sample/$bundle-expected-$size.txt"
for file in "$sample/$bundle-input.txt" "$expected" "$sample/$bundle-pixels.txt"; do
  [ -f "$file" ] || fail "no $file"
done

frames=$(sed -e 's/#.*//' "$sample/$bundle-pixels.txt" | awk 'NF { print $1 }' | sort -n -u | paste -sd, -)
last=$(echo "$frames" | tr ',' '\n' | tail -1)
pngs=""
[ "$size" != 320x240 ] || pngs="--png-dir $work/png --png-frames $frames"
# shellcheck disable=SC2086 # pngs is empty or two options with plain words
"$sdk/bin/orvel-player" "$game/Data/$bundle" --headless --deterministic --size "$size" --gles-api "$level" \
  --frames $((last + 2)) --input "$sample/$bundle-input.txt" $pngs --log "$work/log" >"$work/out" ||
  fail "the player failed"
for line in "log errors: 0" "objects left: 0"; do
  grep -qxF "$line" "$work/out" || fail "expected \"$line\" in the summary"
done
# The expected lines in order, others between them allowed.
awk 'NR == FNR { want[++n] = $0; next } i < n && $0 == want[i + 1] { i++ }
  END { if (i < n) { print "missing from the log, in order: \"" want[i + 1] "\""; exit 1 } }' \
  "$expected" "$work/log" >"$work/order" || fail "$(cat "$work/order")"
if [ "$size" != 320x240 ]; then
  echo "check-engine-ui: $bundle on OpenGL ES $level at $size: log lines in order"
  exit 0
fi
"$build/Samples/orvel-sample-check" --pixel-table "$work/png" "$sample/$bundle-pixels.txt" >"$work/pixels" 2>&1 ||
  fail "the frames are not as expected: $(cat "$work/pixels")"
glyphs=0
if grep -q '^frame [0-9]*: glyph ' "$work/log"; then
  font=$(sed -n 's/^ORVEL_ENGINE_UI_FONT_FILE:FILEPATH=//p' "$build/CMakeCache.txt")
  [ -n "$font" ] || fail "no ORVEL_ENGINE_UI_FONT_FILE in $build/CMakeCache.txt"
  sed -n 's/^frame \([0-9]*\): glyph \(.*\)$/\1 \2/p' "$work/log" >"$work/glyphs"
  while read -r frame code px region text background; do
    png=$(printf '%s/frame-%05d.png' "$work/png" "$frame")
    "$build/Samples/orvel-sample-check" --glyph "$png" "$font" "$code" "$px" "$region" "$text" "$background" \
      >"$work/glyph" 2>&1 || fail "glyph $code of frame $frame is not FreeType's: $(cat "$work/glyph")"
    glyphs=$((glyphs + 1))
  done <"$work/glyphs"
fi
echo "check-engine-ui: $bundle on OpenGL ES $level: log lines in order, $glyphs glyphs and $(cat "$work/pixels")"
