#!/bin/sh
# Plays the Scene sample headless on the recording device for 3 frames with
# a graphics log, and fails on a non-zero exit, a logged error, or unless
# every frame draws the panel pair's static batch as one DrawBuffers call
# whose two ranges are the panels' sub-meshes as the combined mesh holds
# them: six indices each, the first from index byte 0 over vertices 0-3, the
# second from byte 12 over vertices 4-7, and no other call of the frame
# draws more than one range.
# Usage: Samples/check-scene-batch.sh BUILD-FOLDER
set -eu
cd "$(dirname "$0")/.."
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "check-scene-batch: $*" >&2
  cat "$work/log" "$work/out" >&2 || true
  exit 1
}

frames=3
"$build/Tools/orvel-player" "$build/Data/Scene" --headless --frames "$frames" --size 640x360 --gfx-api recording \
  --gfx-log "$work/gfx" --log "$work/log" >"$work/out" || fail "the player failed"
grep -qxF "log errors: 0" "$work/out" || fail "errors were logged"

# DrawBuffers INDEX-BUFFER STREAMS (BUFFER STRIDE)... RANGES [SIZE:HASH]: the
# last two fields are the range count and the ranges' bytes as the log
# writes them, worked out here from the ranges themselves.
# Ranges: topology, first index byte, index count, base vertex, first vertex, vertex count, instances.
expected=$("$build/Samples/orvel-sample-check" --draw-ranges 0,0,6,0,0,4,0 0,12,6,0,4,4,0) ||
  fail "cannot work out the expected ranges"
# One line a frame: the frame's number of multi-range draws and, of those, how many are the panel pair's.
awk -v want="$expected" '
  $1 == "BeginFrame" { if (n) print multi, pair; n++; multi = 0; pair = 0 }
  $1 == "DrawBuffers" && $(NF - 1) > 1 { multi++; if ($(NF - 1) " " $NF == want) pair++ }
  END { if (n) print multi, pair }
' "$work/gfx" >"$work/counts"
[ "$(wc -l <"$work/counts")" -eq "$frames" ] || fail "expected $frames frames in the graphics log"
while read -r multi pair; do
  if [ "$multi" -ne 1 ] || [ "$pair" -ne 1 ]; then
    fail "a frame has $multi draws of several ranges, $pair of them the panel pair's ($expected)"
  fi
done <"$work/counts"
echo "check-scene-batch: the panel pair's static batch is one DrawBuffers of two ranges in each of $frames frames"
