#!/bin/sh
# Builds the API tour's drawing scene (Samples/Shapes/TourDrawing.toml, script Scripts/Samples/TourDrawing)
# and plays it headless on the OpenGL ES device at 160x90 for 30 frames, writing frame 30 as PNG and the
# device calls to a graphics log. Fails on a non-zero exit, a logged error, objects left after shut-down,
# unless frame 30 shows the grey background and the green band of GL lines, or unless the log holds one
# line batch of 42 vertices per frame and one DrawMeshNow of the grid (24 indices over 9 vertices) in all.
# Usage: Samples/check-tour-drawing.sh BUILD-FOLDER
set -eu
cd "$(dirname "$0")/.."
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "check-tour-drawing: $*" >&2
  cat "$work/log" "$work/out" >&2 || true
  exit 1
}

"$build/Tools/orvel-build" Samples/Shapes/TourDrawing.toml "$work/Bundle" --assembly-dir "$build/Managed" \
  >/dev/null || fail "the build failed"
frames=30
"$build/Tools/orvel-player" "$work/Bundle" --headless --frames "$frames" --size 160x90 \
  --png-dir "$work/png" --png-frames "$frames" --gfx-log "$work/gfx" --log "$work/log" >"$work/out" ||
  fail "the player failed"
for line in "log errors: 0" "objects left: 0"; do
  grep -qxF "$line" "$work/out" || fail "expected \"$line\" in the summary"
done
grep -qxF "drawing: frame 30 with 9 grid vertices" "$work/log" || fail "the script did not reach frame 30"

# Pixels from the top left: the background left of the band, the band's middle.
"$build/Samples/orvel-sample-check" --pixels "$work/png/frame-00030.png" 20,27=51,51,51 112,27=0,255,0 ||
  fail "frame 30 is not as expected"

# Ranges: topology, first index byte, index count, base vertex, first vertex, vertex count, instances.
lines=$("$build/Samples/orvel-sample-check" --draw-ranges 3,0,0,0,0,42,0) || fail "cannot work out the line ranges"
grid=$("$build/Samples/orvel-sample-check" --draw-ranges 0,0,24,0,0,9,0) || fail "cannot work out the grid ranges"
line_draws=$(awk -v want="$lines" '$1 == "DrawBuffers" && $(NF - 1) " " $NF == want' "$work/gfx" | wc -l)
grid_draws=$(awk -v want="$grid" '$1 == "DrawBuffers" && $(NF - 1) " " $NF == want' "$work/gfx" | wc -l)
[ "$line_draws" -eq "$frames" ] || fail "$line_draws line batches, not one per frame"
[ "$grid_draws" -eq 1 ] || fail "$grid_draws grid draws, not the one DrawMeshNow"
echo "check-tour-drawing: a green band of lines on grey in frame 30, one line batch a frame, one DrawMeshNow; no errors"
