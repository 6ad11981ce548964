#!/bin/sh
# Plays the Basics sample headless on the OpenGL ES device for 120 frames,
# writing frames 1, 60 and 120 as PNG files at 640x360, and fails on a
# non-zero exit, a logged error, or unless exactly those three files exist
# and each is a PNG file of that size.
# Usage: Samples/check-png-frames.sh BUILD-FOLDER
set -eu
cd "$(dirname "$0")/.."
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "check-png-frames: $*" >&2
  cat "$work/log" "$work/out" >&2 || true
  exit 1
}

"$build/Tools/orvel-player" "$build/Data/Basics" --headless --frames 120 --size 640x360 \
  --png-dir "$work/png" --png-frames 1,60,120 --quiet --log "$work/log" >"$work/out" ||
  fail "the player failed"
grep -qxF "log errors: 0" "$work/out" || fail "errors were logged"
for frame in 00001 00060 00120; do
  file="$work/png/frame-$frame.png"
  [ -f "$file" ] || fail "frame-$frame.png was not written"
  signature=$(od -An -tx1 -N8 "$file" | tr -d ' \n')
  [ "$signature" = 89504e470d0a1a0a ] || fail "frame-$frame.png is no PNG file"
  # The header's width and height, big-endian, at bytes 16 to 23.
  size=$(od -An -tu1 -j16 -N8 "$file" |
    awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 "x" $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }')
  [ "$size" = 640x360 ] || fail "frame-$frame.png is $size, not 640x360"
done
count=$(ls "$work/png" | wc -l)
[ "$count" -eq 3 ] || fail "$count files written, not 3"
echo "check-png-frames: frames 1, 60 and 120 written as 640x360 PNG files, no errors"
