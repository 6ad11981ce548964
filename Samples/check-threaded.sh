#!/bin/sh
# Plays every bundle under BUILD/Data (each folder with an Info.txt) headless
# for 8 frames at 320x180 on the recording device and on OpenGL ES, each
# directly and through the threaded client (--gfx-threaded), deterministic,
# each frame waiting for its real-time GI update (--gi-sync: the lightmaps a
# run uploads repeat) and with the device log on; the four runs of a bundle
# play at once. Fails on a non-zero exit, a threaded run without its client,
# a direct log without a presented frame, or a threaded log that does not make
# the direct run's calls on the device once the client's own answers are set
# aside (orvel-sample-check --threaded-log). Every bundle is checked before it
# fails.
# Usage: Samples/check-threaded.sh BUILD-FOLDER
set -eu
cd "$(dirname "$0")/.."
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
failed() {
  echo "check-threaded: $*" >&2
  failures=$((failures + 1))
}

# One run, in a folder of its own (a sample may write files where it runs):
# what it printed in $work/NAME.out, its device log in $work/NAME.gfx, and
# $work/NAME.status when the player exited non-zero.
play() { # BUNDLE NAME API [PLAYER-OPTION...]
  bundle=$1 name=$2 api=$3
  shift 3
  mkdir "$work/$name"
  (cd "$work/$name" && "$build/Tools/orvel-player" "$bundle" --headless --frames 8 --size 320x180 \
    --deterministic --gi-sync --quiet --gfx-api "$api" --gfx-log "$work/$name.gfx" "$@") >"$work/$name.out" 2>&1 ||
    echo $? >"$work/$name.status"
}

# The two runs of one bundle on one device, once both have ended.
compare() { # SAMPLE API
  direct=$1-$2-direct threaded=$1-$2-threaded
  for name in "$direct" "$threaded"; do
    if [ -f "$work/$name.status" ]; then
      cat "$work/$name.out" >&2
      failed "$name: the player exited with $(cat "$work/$name.status")"
      return
    fi
  done
  if ! grep -qF "creating device client; threaded=1" "$work/$threaded.out"; then
    failed "$threaded: the run did not go through the threaded client"
  elif ! grep -qxF PresentFrame "$work/$direct.gfx"; then
    failed "$direct: the device log holds no presented frame"
  elif ! "$build/Samples/orvel-sample-check" --threaded-log "$work/$direct.gfx" "$work/$threaded.gfx" >/dev/null; then
    failed "$1 on $2: the threaded run's device calls differ from the direct run's"
  fi
}


bundles=0
for info in "$build"/Data/*/Info.txt; do
  [ -f "$info" ] || continue
  bundle=$(dirname "$info")
  sample=$(basename "$bundle")
  bundles=$((bundles + 1))
  for api in recording gles; do
    play "$bundle" "$sample-$api-direct" "$api" &
    play "$bundle" "$sample-$api-threaded" "$api" --gfx-threaded &
  done
  wait
  for api in recording gles; do
    compare "$sample" "$api"
  done
done
[ "$bundles" -gt 0 ] || failed "no bundle under $build/Data"
[ "$failures" -eq 0 ] || exit 1
echo "check-threaded: $bundles bundles, each threaded run made its direct run's calls on the recording device and OpenGL ES"
