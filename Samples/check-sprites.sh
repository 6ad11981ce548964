#!/bin/sh
# Plays the Sprites sample headless on the OpenGL ES device at 640x360 for 3
# frames with the device log on, writing frame 3 as a PNG file, and fails on
# a non-zero exit, a logged error, objects still registered after shut-down,
# unless the sprites have their colours (within 2 per channel: three white
# squares on grey, the mirrored one green on the left and dark red on the
# right), or unless the last frame's log holds exactly two sprite draws
# (24-byte vertices): the three batched into one of 12 vertices (288 bytes)
# and 18 indices (36 bytes), and the mirrored one alone.
# Usage: Samples/check-sprites.sh BUILD-FOLDER
set -eu
cd "$(dirname "$0")/.."
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "check-sprites: $*" >&2
  cat "$work/log" "$work/out" >&2 || true
  exit 1
}

"$build/Tools/orvel-player" "$build/Data/Sprites" --headless --frames 3 --size 640x360 \
  --png-dir "$work/png" --png-frames 3 --gfx-log "$work/gfx.txt" --log "$work/log" >"$work/out" ||
  fail "the player failed"
for line in "log errors: 0" "objects left: 0"; do
  grep -qxF "$line" "$work/out" || fail "expected \"$line\" in the summary"
done

# Pixels from the top left: the background above and between the white
# squares, the middle of each square, then both halves of the mirrored one.
"$build/Samples/orvel-sample-check" --pixels "$work/png/frame-00003.png" 320,20=51,51,51 125,90=51,51,51 \
  80,90=255,255,255 170,90=255,255,255 260,90=255,255,255 440,240=0,255,0 500,240=128,0,0 ||
  fail "frame 3 is not as expected"

# The last frame's records: from its BeginFrame to the end of the log.
awk '$1 == "BeginFrame" { frame = "" } { frame = frame $0 "\n" } END { printf "%s", frame }' \
  "$work/gfx.txt" >"$work/last.txt"
draws=$(awk '$1 == "DrawBuffers" && $5 == "24"' "$work/last.txt" | wc -l)
[ "$draws" -eq 2 ] || fail "$draws sprite draws in the last frame, not 2"
vertices=$(awk '$1 == "BeginBufferWrite" && $4 == "288"' "$work/last.txt" | wc -l)
indices=$(awk '$1 == "BeginBufferWrite" && $4 == "36"' "$work/last.txt" | wc -l)
[ "$vertices" -eq 1 ] && [ "$indices" -eq 1 ] ||
  fail "no batch of 12 vertices and 18 indices in the last frame"
echo "check-sprites: three white sprites in one draw of 12 vertices and 18 indices, the mirrored one green and dark red; no errors"
