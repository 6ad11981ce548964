#!/bin/sh
# Plays the Character sample headless for 180 frames, writing frames 30, 90
# and 150 as PNG files, and fails on a non-zero exit, a logged error, objects
# still registered after shut-down, or unless orvel-sample-check --animator,
# recomputing the controller's whole timeline from the manifest's keys, finds
# every logged state (hashes, normalized time, length) of both characters and
# every bone of the first one where the timeline puts them (within 1e-3), and
# both characters' heads and right hands in the frames where the timeline and
# the camera place them (the optimized one posed through the skin-pose job).
# Usage: Samples/check-character.sh BUILD-FOLDER
set -eu
cd "$(dirname "$0")/.."
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "check-character: $*" >&2
  cat "$work/log" "$work/out" >&2 || true
  exit 1
}

"$build/Tools/orvel-player" "$build/Data/Character" --headless --frames 180 --png-dir "$work/png" \
  --png-frames 30,90,150 --log "$work/log" >"$work/out" || fail "the player failed"
for line in "log errors: 0" "objects left: 0" "frames: 180"; do
  grep -qxF "$line" "$work/out" || fail "expected \"$line\" in the summary"
done
for frame in 00030 00090 00150; do
  [ -f "$work/png/frame-$frame.png" ] || fail "frame-$frame.png was not written"
done
"$build/Samples/orvel-sample-check" --animator Samples/Character/Character.toml "$work/log" --pixels "$work/png" ||
  fail "the characters do not move as their controller says"
