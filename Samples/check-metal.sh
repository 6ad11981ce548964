#!/bin/sh
# Plays every bundle of a build folder's Data/ headless on the Metal device
# over our Metal layer for 30 frames at 320x240, capturing frame 10 (read
# back as its present is prepared), and fails on a non-zero exit, a missing
# start-up line, a logged error or validation report, a shader that fell
# back, objects still registered, a frame that did not present its drawable
# (all but the last, which ends the run), a layer object still alive at the
# end, a run whose draws did not reach the layer (or, for the bundles whose
# scenes hold no renderer, any draw), a missing or malformed captured frame,
# a threaded run (through the render worker) whose layer summary differs
# from the direct run's, or a Sprites run that did not draw the three
# batched sprites and the mirrored one in two draws a frame.
# Usage: Samples/check-metal.sh BUILD-FOLDER
set -eu
cd "$(dirname "$0")/.."
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
frames=30
# Their scenes hold no renderer: they draw on no device.
drawless=" Audio AudioAAC AudioCodecs AudioDelay AudioFilter AudioListenerFilter AudioOneShot AudioPause AudioPitch AudioTone Basics BasicsPacked Physics Physics2D Pixels Humanoid "

fail() { # bundle message
  echo "check-metal: Data/$1: $2" >&2
  cat "$work/$1.err" "$work/$1.out" >&2 || true
  exit 1
}

play() { # bundle
  "$build/Tools/orvel-player" "$build/Data/$1" --headless --gfx-api metal --frames "$frames" --size 320x240 \
    --png-dir "$work/$1.png" --png-frames 10 --quiet >"$work/$1.out" 2>"$work/$1.err" ||
    fail "$1" "the player failed"
  for line in "Initializing Metal device caps" "frames: $frames" "objects left: 0" "log errors: 0"; do
    grep -qF "$line" "$work/$1.out" "$work/$1.err" || fail "$1" "expected \"$line\""
  done
  ! grep -qF "Shader Unsupported" "$work/$1.out" "$work/$1.err" || fail "$1" "a shader fell back"
  case "$drawless" in *" $1 "*) draws=0 ;; *) draws="[1-9][0-9]*" ;; esac
  grep -qE "^metal: draws $draws, drawables presented $((frames - 1)), validation reports 0, objects left 0$" \
    "$work/$1.out" || fail "$1" "the layer's summary is not clean, or its draws are not what the scene draws"
  file="$work/$1.png/frame-00010.png"
  [ -f "$file" ] || fail "$1" "frame 10 was not captured"
  signature=$(od -An -tx1 -N8 "$file" | tr -d ' \n')
  [ "$signature" = 89504e470d0a1a0a ] || fail "$1" "frame 10 is no PNG file"
  # The header's width and height, big-endian, at bytes 16 to 23.
  size=$(od -An -tu1 -j16 -N8 "$file" |
    awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 "x" $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }')
  [ "$size" = 320x240 ] || fail "$1" "frame 10 is $size, not 320x240"
  "$build/Tools/orvel-player" "$build/Data/$1" --headless --gfx-api metal --gfx-threaded --frames "$frames" \
    --size 320x240 --quiet >"$work/$1.threaded" 2>&1 || fail "$1" "the threaded run failed"
  [ "$(grep '^metal: ' "$work/$1.threaded")" = "$(grep '^metal: ' "$work/$1.out")" ] &&
    grep -qxF "log errors: 0" "$work/$1.threaded" ||
    fail "$1" "the threaded run differs from the direct one: $(grep '^metal: \|^log errors' "$work/$1.threaded")"
}

played=""
for folder in "$build"/Data/*/; do
  bundle=$(basename "$folder")
  play "$bundle"
  played="$played $bundle ($(grep '^metal: draws' "$work/$bundle.out" | cut -d, -f1 | cut -c8-))"
done
[ -n "$played" ] || { echo "check-metal: no bundle in $build/Data" >&2; exit 1; }
grep -qE "^metal: draws $((frames * 2))," "$work/Sprites.out" ||
  fail Sprites "the sprites did not draw in two draws a frame"
echo "check-metal: every bundle clean on Metal, direct and threaded alike, frame 10 captured:$played"
