#!/bin/sh
# Plays the Scene sample headless on the OpenGL ES device at 640x360 for 31
# frames, writing frames 30 and 31 as PNG files, and fails on a non-zero
# exit, a logged error, or unless chosen pixels show what the scene puts
# there: the background colour (0.2 grey, through the camera's clear), and
# on every face the texel its UV maps to (point-filtered textures, so a
# pixel shows one texel; checker pixels lie inside one checker square, the
# gradient's inside one texel), the card with the gradient in frame 30 and
# with the checker in frame 31, after the script's texture change.
# Usage: Samples/check-scene-frames.sh BUILD-FOLDER
set -eu
cd "$(dirname "$0")/.."
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "check-scene-frames: $*" >&2
  cat "$work/log" "$work/out" >&2 || true
  exit 1
}

"$build/Tools/orvel-player" "$build/Data/Scene" --headless --frames 31 --size 640x360 \
  --png-dir "$work/png" --png-frames 30,31 --log "$work/log" >"$work/out" || fail "the player failed"
grep -qxF "log errors: 0" "$work/out" || fail "errors were logged"

# The orthographic camera (size 3) maps world (x, y) to pixel (320 + 60x,
# 180 - 60y). A face's u runs left to right, its v from 0 at the top edge to
# 1 at the bottom (as the generated meshes give it); texel (64u, 64v) of a
# 64x64 texture is, counted from the image file's top row, row 63 - 64v.
assets="$build/Samples/Scene"
check="$build/Samples/orvel-sample-check"
box="177,97=8,55 192,97=24,55 207,142=40,7 222,142=56,7"
tiles="188,312=7,56 211,320=56,39 308,312=7,56 331,320=56,39 428,312=7,56 451,320=56,39"
panels="270,252=12,31 287,240=32,44 303,264=51,18 336,252=12,31 353,240=32,44 369,264=51,18"
card_gradient="422,120=13,31 440,108=32,44 458,132=51,18"
card_checker="417,97=8,55 432,97=24,55 447,142=40,7 462,142=56,7"
for frame in 00030 00031; do
  png="$work/png/frame-$frame.png"
  "$check" --pixels "$png" 320,30=51,51,51 600,340=51,51,51 || fail "frame $frame: the background"
  # shellcheck disable=SC2086
  "$check" --texels "$png" "$assets/checker.png" $box $tiles || fail "frame $frame: the checkered faces"
  # shellcheck disable=SC2086
  "$check" --texels "$png" "$assets/gradient.jpg" $panels || fail "frame $frame: the panels"
done
# shellcheck disable=SC2086
"$check" --texels "$work/png/frame-00030.png" "$assets/gradient.jpg" $card_gradient ||
  fail "frame 30: the card's gradient"
# shellcheck disable=SC2086
"$check" --texels "$work/png/frame-00031.png" "$assets/checker.png" $card_checker ||
  fail "frame 31: the card's checker after the change"
echo "check-scene-frames: background, box, tiles and panels in frames 30 and 31, the card's gradient then its checker"
