#!/bin/sh
# Plays the Basics, the Shapes and the Sprites samples of a build folder
# headless on the Metal device over our Metal layer for 600 frames, and fails
# on a non-zero exit, a missing start-up line, a logged error, objects still
# registered, a frame that did not present its drawable (all but the last,
# which ends the run), a validation report of the layer, a layer object still
# alive at the end, a Shapes run whose draws did not reach the layer, or a
# Sprites run whose shader fell back or that did not draw the three batched
# sprites and the mirrored one in two draws a frame.
# Usage: Samples/check-metal.sh BUILD-FOLDER
set -eu
cd "$(dirname "$0")/.."
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

play() { # bundle name
  if ! "$build/Tools/orvel-player" "$build/Data/$1" --headless --gfx-api metal --frames 600 \
      >"$work/$2.out" 2>"$work/$2.err"; then
    echo "check-metal: the player failed on Data/$1" >&2
    cat "$work/$2.err" "$work/$2.out" >&2
    exit 1
  fi
  for line in "Initializing Metal device caps" "frames: 600" "objects left: 0" "log errors: 0"; do
    if ! grep -qF "$line" "$work/$2.out" "$work/$2.err"; then
      echo "check-metal: Data/$1: expected \"$line\":" >&2
      cat "$work/$2.err" "$work/$2.out" >&2
      exit 1
    fi
  done
  if ! grep -qE "^metal: draws [0-9]+, drawables presented 599, validation reports 0, objects left 0$" "$work/$2.out"; then
    echo "check-metal: Data/$1: the layer's summary is not clean:" >&2
    cat "$work/$2.err" "$work/$2.out" >&2
    exit 1
  fi
}

play Basics basics
play Shapes shapes
play Sprites sprites
if grep -qE "^metal: draws 0," "$work/shapes.out"; then
  echo "check-metal: no Shapes draw reached the layer" >&2
  exit 1
fi
if grep -qF "Shader Unsupported" "$work/sprites.out" "$work/sprites.err" ||
    ! grep -qE "^metal: draws 1200," "$work/sprites.out"; then
  echo "check-metal: the sprites did not draw through their Metal programs:" >&2
  cat "$work/sprites.err" "$work/sprites.out" >&2
  exit 1
fi
echo "check-metal: Basics ($(grep '^metal: ' "$work/basics.out")), Shapes ($(grep '^metal: ' "$work/shapes.out")), Sprites ($(grep '^metal: ' "$work/sprites.out"))"
