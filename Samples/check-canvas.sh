#!/bin/sh
# Plays the Canvas sample headless on the OpenGL ES device of the given level
# (3 or 2) at 320x240 for 3 frames with the device log on, writing frame 3 as
# a PNG file, and fails on a non-zero exit, a logged error or objects still
# registered after shut-down, unless: where the Back and Front overlay
# canvases overlap, Front's green shows; the magenta of the display-1 canvas
# is nowhere (the background stays black); red under a canvas group of alpha
# 0.5 over black is (128, 0, 0) within 1; the camera-mode canvas's yellow
# lands where overlay mode would put it; the world-space quad's projected
# centre is cyan; the first glyph of the second text is FreeType's 'O' in
# white; the clipped white quad shows inside its clip rect and not past it;
# and the last frame draws the canvases in six draws of 60-byte vertices:
# Back's two quads in one, the clipped quad in one, Front's two texts in one
# and its image in the next, the camera-mode canvas and the world-space
# canvas in one each.
# Usage: Samples/check-canvas.sh BUILD-FOLDER [3|2]
set -eu
cd "$(dirname "$0")/.."
. Samples/common-check.sh
check_start check-canvas "$@"

play_sample Canvas --png-dir "$work/png" --png-frames 3 --gfx-log "$work/gfx.txt"

# From the top left: blue alone, green over blue, the faded red, yellow, cyan, then background pixels
# that the display-1 canvas's full-screen magenta would cover.
frame="$work/png/frame-00003.png"
"$build/Samples/orvel-sample-check" --pixels "$frame" 50,100=0,0,255 120,60=0,255,0 260,180=255,255,0 \
  160,182=0,255,255 10,10=0,0,0 160,120=0,0,0 300,230=0,0,0 300,100=0,0,0 ||
  fail "frame 3 is not as expected"
# The clipped quad covers x 220-300, y 10-30; its clip rect only the left half.
"$build/Samples/orvel-sample-check" --pixels "$frame" 222,12=255,255,255 258,28=255,255,255 240,20=255,255,255 \
  262,20=0,0,0 280,20=0,0,0 298,12=0,0,0 ||
  fail "the clipped quad is not cut at its clip rect"
# Within 1 of 128: within the checker's 2 of both 127 and 129.
"$build/Samples/orvel-sample-check" --pixels "$frame" 60,190=127,0,0 60,190=129,0,0 ||
  fail "the red under the group of alpha 0.5 is not (128, 0, 0) within 1"

quad=$(sed -n 's/.*Second text first glyph: left \(-*[0-9]*\) top \(-*[0-9]*\) right \(-*[0-9]*\) bottom \(-*[0-9]*\).*/\1,\2,\3,\4/p' \
  "$work/log" | head -n 1)
[ -n "$quad" ] || fail "no glyph quad in the log"
font=$(sed -n 's/^ORVEL_BUILTIN_FONT_FILE:FILEPATH=//p' "$build/CMakeCache.txt")
"$build/Samples/orvel-sample-check" --glyph "$frame" "$font" 79 24 "$quad" 255,255,255 0,0,0 ||
  fail "the 'O' of the second text is not FreeType's glyph"

# The last frame's records: from its BeginFrame to the end of the log.
awk '$1 == "BeginFrame" { frame = "" } { frame = frame $0 "\n" } END { printf "%s", frame }' \
  "$work/gfx.txt" >"$work/last.txt"
awk '$1 == "DrawBuffers" && $5 == "60"' "$work/last.txt" >"$work/draws.txt"
draws=$(wc -l <"$work/draws.txt")
[ "$draws" -eq 6 ] || fail "$draws canvas draws in the last frame, not 6"
# Front's two: both texts' glyph quads (two characters and the closing quad each: 24 vertices, 36
# indices), then the image's quad after them in the same buffers.
texts=$("$build/Samples/orvel-sample-check" --draw-ranges 0,0,36,0,0,24,0) || fail "cannot work out the text ranges"
image=$("$build/Samples/orvel-sample-check" --draw-ranges 0,72,6,24,0,4,0) || fail "cannot work out the image ranges"
awk -v texts="$texts" -v image="$image" '
  { ranges = $(NF - 1) " " $NF; buffers = $2 " " $4 }
  prev == texts && ranges == image && buffers == prevBuffers { found = 1 }
  { prev = ranges; prevBuffers = buffers }
  END { exit found ? 0 : 1 }' "$work/draws.txt" ||
  fail "Front does not draw both texts in one call and then its image"
echo "check-canvas: GL ES $level: Front over Back, display 1 unseen, the group's half red, the clip rect, camera and world canvases in place, the 'O' is FreeType's, 6 canvas draws; no errors"
