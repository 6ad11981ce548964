#!/bin/sh
# Plays the Shapes sample headless on the OpenGL ES device at 640x360 for 40
# frames, writing frames 10, 30, 31 and 40 as PNG files, and fails on a
# non-zero exit, a logged error, objects still registered after shut-down,
# or unless the background and both quads have their colours (within 2 per
# channel): the left quad red up to frame 30 and orange after the script's
# SetColor, the right one blue throughout.
# Usage: Samples/check-shapes.sh BUILD-FOLDER
set -eu
cd "$(dirname "$0")/.."
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "check-shapes: $*" >&2
  cat "$work/log" "$work/out" >&2 || true
  exit 1
}

"$build/Tools/orvel-player" "$build/Data/Shapes" --headless --frames 40 --size 640x360 \
  --png-dir "$work/png" --png-frames 10,30,31,40 --log "$work/log" >"$work/out" ||
  fail "the player failed"
for line in "log errors: 0" "objects left: 0"; do
  grep -qxF "$line" "$work/out" || fail "expected \"$line\" in the summary"
done
grep -qxF "changed the colour of Red after frame 30" "$work/log" || fail "the script did not change the colour"

# Pixels from the top left: the background above the quads, then the middle of each quad.
background=320,40=51,51,51
right=480,180=0,0,255
check() { # frame, left quad's colour
  "$build/Samples/orvel-sample-check" --pixels "$work/png/frame-$1.png" "$background" "160,180=$2" "$right" ||
    fail "frame $1 is not as expected"
}
check 00010 255,0,0
check 00030 255,0,0
check 00031 255,128,0
check 00040 255,128,0
echo "check-shapes: frames 10 and 30 red and blue, 31 and 40 orange and blue, on grey; no errors"
