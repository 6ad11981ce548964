#!/bin/sh
# Plays the UI sample headless on the OpenGL ES device of the given level (3 or 2) at 320x240 for 3 frames,
# writing frame 3 as a PNG file, and fails on a non-zero exit, a logged error or objects still registered
# after shut-down, unless: the text pasted through the copy buffer is logged; the three laid-out labels got
# the rectangles the vertical layout gives (x 0, as wide as the widest label, at y 0, h + 4 and 2h + 8 with
# h the measured height 23: the built-in font's line of 19 plus padding 2 + 2, the margins of 4 handed to
# the unstyled top level and the gaps the larger of two neighbouring margins); the first glyph of the third
# label, "c", is FreeType's in black on the label's white, and the canvas text's "C" FreeType's in white on
# black; where a label covers the canvas's grey image the label's white shows (the GUI draws after the
# overlay canvases), the image shows grey elsewhere and between the labels, and black is outside both.
# Usage: Samples/check-ui.sh BUILD-FOLDER [3|2]
set -eu
cd "$(dirname "$0")/.."
. Samples/common-check.sh
check_start check-ui "$@"

play_sample UI --png-dir "$work/png" --png-frames 3
grep -qF "pasted: copied text" "$work/log" || fail "the pasted text is not logged"

# The sizes the style measures and the rectangles the layout gave, in label order.
sizes=$(sed -n 's/.*label \([0-9]\) size \([0-9]*\) \([0-9]*\).*/\2 \3/p' "$work/log" | head -n 3)
rects=$(sed -n 's/.*label \([0-9]\) rect \(-*[0-9]*\) \(-*[0-9]*\) \([0-9]*\) \([0-9]*\).*/\2 \3 \4 \5/p' \
  "$work/log" | head -n 3)
[ "$(echo "$rects" | wc -l)" -eq 3 ] || fail "not three label rectangles in the log"
widest=$(echo "$sizes" | awk '$1 > w { w = $1 } END { print w }')
h=$(echo "$sizes" | awk 'NR == 1 { print $2 }')
[ "$h" -eq 23 ] || fail "a label measures $h high, not 23"
expected=$(printf '0 0 %s %s\n0 %s %s %s\n0 %s %s %s' "$widest" "$h" $((h + 4)) "$widest" "$h" \
  $((2 * h + 8)) "$widest" "$h")
[ "$rects" = "$expected" ] || fail "the label rectangles are
$rects
not
$expected"

font=$(sed -n 's/^ORVEL_BUILTIN_FONT_FILE:FILEPATH=//p' "$build/CMakeCache.txt")
frame="$work/png/frame-00003.png"
quad=$(sed -n 's/.*third label first glyph: left \(-*[0-9]*\) top \(-*[0-9]*\) right \(-*[0-9]*\) bottom \(-*[0-9]*\).*/\1,\2,\3,\4/p' \
  "$work/log" | head -n 1)
[ -n "$quad" ] || fail "no glyph position of the third label in the log"
"$build/Samples/orvel-sample-check" --glyph "$frame" "$font" 99 16 "$quad" 0,0,0 255,255,255 ||
  fail "the 'c' of the pasted label is not FreeType's glyph"
quad=$(sed -n 's/.*Canvas text first glyph: left \(-*[0-9]*\) top \(-*[0-9]*\) right \(-*[0-9]*\) bottom \(-*[0-9]*\).*/\1,\2,\3,\4/p' \
  "$work/log" | head -n 1)
[ -n "$quad" ] || fail "no glyph quad of the canvas text in the log"
"$build/Samples/orvel-sample-check" --glyph "$frame" "$font" 67 24 "$quad" 255,255,255 0,0,0 ||
  fail "the 'C' of the canvas text is not FreeType's glyph"

# The labels' bottom padding rows over the image (x 45, y 49 and 76), the gap between the second and third
# labels over it (y 52), the image alone, black outside both.
"$build/Samples/orvel-sample-check" --pixels "$frame" 45,49=255,255,255 45,76=255,255,255 \
  45,52=128,128,128 150,100=128,128,128 195,35=128,128,128 45,125=128,128,128 10,200=0,0,0 300,10=0,0,0 ||
  fail "the labels do not cover the canvas image where they overlap it, or the image is not grey elsewhere"
echo "check-ui: GL ES $level: the pasted text, the labels' rectangles from the layout, FreeType's glyphs in the" \
  "label and the canvas text, the labels over the overlay canvas's image; no errors"
