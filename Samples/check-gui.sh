#!/bin/sh
# Plays the GUI sample headless on the OpenGL ES device of the given level (3 or 2) at 320x240 for 3
# frames with a finger on the hover box from frame 3, writing frames 1 and 3 as PNG files, and fails on a
# non-zero exit, a logged error or objects still registered after shut-down, unless the label's style box shows where OnGUI put it: the frame's red border
# at the box's corners (21, 21) and (219, 79), its white centre under the text at (30, 40) and beside it at
# (60, 30) and (160, 30), and the camera's black outside the box; and the text field's selection, from the
# positions its script logged, shows the skin's selection colour (128, 128, 255) along the top of the line
# (above the letters' x-height) and ends where the logged positions say; the blue box the last-registered
# script draws shows below the label at (150, 100) and under it the label's white at (150, 60) (repaints run
# back to front, so the first script draws last); and no ink right of the 40-pixel box (20 to 60) that
# clips its longer white text, along the text's x-height at y 160; and the hover box shows its normal
# background in frame 1 and its hover background in frame 3 while the input script holds a finger on it from
# frame 3 (the shell turns it into a mouse down that OnGUI sees in that frame), whose down event its script
# logged as type 0 at the finger's GUI position; and the default skin's "box" style shows the image the
# content builder made for it; and the label's 'O', drawn through the font texture's bilinear filter, is
# FreeType's own coverage of the glyph (the built-in font at size 16, no hinting) in black on the box's white.
# Usage: Samples/check-gui.sh BUILD-FOLDER [3|2]
set -eu
cd "$(dirname "$0")/.."
. Samples/common-check.sh
check_start check-gui "$@"

# A finger comes down on the hover box before frame 3 and stays there.
echo "3 touch 0 down 270 180" >"$work/input"
play_sample GUI --input "$work/input" --png-dir "$work/png" --png-frames 1,3

frame="$work/png/frame-00003.png"
"$build/Samples/orvel-sample-check" --pixels "$frame" 21,21=255,0,0 219,79=255,0,0 30,40=255,255,255 \
  60,30=255,255,255 160,30=255,255,255 10,10=0,0,0 300,200=0,0,0 || fail "frame 3 is not as expected"
"$build/Samples/orvel-sample-check" --pixels "$frame" 150,100=0,0,255 199,119=0,0,255 150,60=255,255,255 \
  210,70=255,255,255 || fail "the label is not drawn over the later script's blue box"
beyond=""
x=62
while [ "$x" -le 160 ]; do
  beyond="$beyond $x,160=0,0,0"
  x=$((x + 3))
done
# shellcheck disable=SC2086 # one argument per pixel
"$build/Samples/orvel-sample-check" --pixels "$frame" $beyond || fail "the clipped label leaves ink right of its box"

positions=$(sed -n 's/.*selection from \([0-9]*\),\([0-9]*\) to \([0-9]*\),\([0-9]*\).*/\1 \2 \3 \4/p' "$work/log" |
  head -n 1)
[ -n "$positions" ] || fail "no selection positions in the log"
set -- $positions
"$build/Samples/orvel-sample-check" --pixels "$frame" "$(($1 + 1)),$(($2 + 1))=128,128,255" \
  "$(($3 - 2)),$(($2 + 2))=128,128,255" "$(($3 + 2)),$(($2 + 1))=0,0,0" "$(($1 - 2)),$(($2 + 1))=0,0,0" ||
  fail "the selection from ($1, $2) to ($3, $4) is not drawn in the selection colour"

grep -qF "touch down: type 0 at 270,180" "$work/log" || fail "the hover box's script did not log the touch's down"
"$build/Samples/orvel-sample-check" --pixels "$work/png/frame-00001.png" 270,180=255,255,255 241,161=255,0,0 ||
  fail "frame 1 does not show the hover box's normal background"
"$build/Samples/orvel-sample-check" --pixels "$frame" 270,180=0,0,255 241,161=0,0,255 ||
  fail "frame 3 does not show the hover box's hover background under the finger"
# The default skin's box: the builder's 2-pixel edge (grey 40) around its fill (grey 70 at alpha 200 over black).
"$build/Samples/orvel-sample-check" --pixels "$frame" 241,21=40,40,40 298,58=40,40,40 270,40=55,55,55 ||
  fail "the default skin's box is not the content builder's skin"
font=$(sed -n 's/^ORVEL_BUILTIN_FONT_FILE:FILEPATH=//p' "$build/CMakeCache.txt")
quad=$(sed -n 's/.*label first glyph: left \(-*[0-9]*\) top \(-*[0-9]*\) right \(-*[0-9]*\) bottom \(-*[0-9]*\).*/\1,\2,\3,\4/p' \
  "$work/log" | head -n 1)
[ -n "$quad" ] || fail "no glyph position of the label in the log"
"$build/Samples/orvel-sample-check" --glyph "$frame" "$font" 79 16 "$quad" 0,0,0 255,255,255 ||
  fail "the 'O' of the label is not FreeType's glyph"
echo "check-gui: GL ES $level: the stored style's frame and centre where OnGUI drew the label, the selection" \
  "in its colour where its positions say, the label over the later script's box, the clipped text in its" \
  "box, the hover background under the finger, the built skin's box, FreeType's 'O' in the label; no errors"
