#!/bin/sh
# Plays every bundle of a build folder (each folder of BUILD/Data holding an
# Info.txt) headless for a few frames, on the OpenGL ES device unless the
# options say otherwise, writing its last frame as a PNG file, and fails on
# the first bundle whose run exits non-zero, logs an error, leaves objects
# registered after shutdown or writes no PNG file. A class the content uses
# but the player does not register shows up here as a logged error.
# PLAYER-OPTIONS are added to every run (another device, a threaded client).
# Usage: Samples/check-bundles.sh BUILD-FOLDER [PLAYER-OPTIONS...]
set -eu
cd "$(dirname "$0")/.."
build=$(cd "$1" && pwd)
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
frames=5
# Whatever a sample writes into the current folder stays in the scratch one.
cd "$work"

fail() { # bundle, reason
  echo "check-bundles: Data/$1: $2" >&2
  cat "$work/$1.log" "$work/$1.out" >&2 || true
  exit 1
}

played=0
for info in "$build"/Data/*/Info.txt; do
  [ -f "$info" ] || continue
  bundle=$(basename "$(dirname "$info")")
  if ! "$build/Tools/orvel-player" "$build/Data/$bundle" --headless --frames "$frames" "$@" \
      --png-dir "$work/$bundle.png" --png-frames "$frames" --quiet --log "$work/$bundle.log" \
      >"$work/$bundle.out" 2>&1; then
    fail "$bundle" "the player failed"
  fi
  for line in "log errors: 0" "objects left: 0"; do
    grep -qxF "$line" "$work/$bundle.out" || fail "$bundle" "expected \"$line\" in the summary"
  done
  file="$work/$bundle.png/frame-$(printf %05d "$frames").png"
  [ -f "$file" ] || fail "$bundle" "frame $frames was not written as a PNG file"
  signature=$(od -An -tx1 -N8 "$file" | tr -d ' \n')
  [ "$signature" = 89504e470d0a1a0a ] || fail "$bundle" "frame $frames is no PNG file"
  played=$((played + 1))
  echo "check-bundles: Data/$bundle: $frames frames, a PNG frame, no errors, nothing left registered"
done
[ "$played" -gt 0 ] || {
  echo "check-bundles: no bundle under $build/Data" >&2
  exit 1
}
echo "check-bundles: $played bundles played"
