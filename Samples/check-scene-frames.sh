#!/bin/sh
# Plays the Scene sample headless on the OpenGL ES device at 640x360 for 31
# frames, writing frames 30 and 31 as PNG files, and fails on a non-zero
# exit, a logged error, or unless chosen pixels show what the scene puts
# there: the background colour (0.2 grey, through the camera's clear), and
# on every face the texel its UV maps to (point-filtered textures, so a
# pixel shows one texel; checker pixels lie inside one checker square, the
# gradient's inside one texel), the card and the panels with the gradient in
# frame 30 and with the checker in frame 31, after the script's texture change.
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
# 180 - 60y). The generated glTF faces give u from 0 at their left edge and
# v from 0 at their top edge, glTF's way; the import turns v into 1 - v for
# the engine, which samples v = 0 at a texture's bottom row, so the texel of
# glTF's (u, v) is column 64u and row 64v counted from the image file's top,
# the image as it stands on the face. The box shows the cube's face the
# import turned towards the camera (glTF's +z face, z negated), whose u runs
# from the right.
assets="$build/Samples/Scene"
check="$build/Samples/orvel-sample-check"
box="177,97=56,8 192,97=40,8 207,142=24,56 222,142=8,56"
tiles="188,312=7,7 211,320=56,24 308,312=7,7 331,320=56,24 428,312=7,7 451,320=56,24"
card_gradient="422,120=13,32 440,108=32,19 458,132=51,45"
card_checker="417,97=8,8 432,97=24,8 447,142=40,56 462,142=56,56"
# The panels take the card's material, so they change with it.
panels_gradient="270,252=12,32 287,240=32,19 303,264=51,45 336,252=12,32 353,240=32,19 369,264=51,45"
panels_checker="266,229=7,8 307,274=56,56 332,229=7,8 373,274=56,56"
for frame in 00030 00031; do
  png="$work/png/frame-$frame.png"
  "$check" --pixels "$png" 320,30=51,51,51 600,340=51,51,51 || fail "frame $frame: the background"
  # shellcheck disable=SC2086
  "$check" --texels "$png" "$assets/checker.png" $box $tiles || fail "frame $frame: the box and the tiles"
done
# shellcheck disable=SC2086
"$check" --texels "$work/png/frame-00030.png" "$assets/gradient.jpg" $card_gradient $panels_gradient ||
  fail "frame 30: the card's and the panels' gradient"
# shellcheck disable=SC2086
"$check" --texels "$work/png/frame-00031.png" "$assets/checker.png" $card_checker $panels_checker ||
  fail "frame 31: the card's and the panels' checker after the change"
echo "check-scene-frames: background, box and tiles in frames 30 and 31; the card and the panels graded in 30, checkered in 31"
