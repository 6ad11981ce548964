#!/bin/sh
# Plays the Humanoid sample headless for 120 frames and fails on a non-zero
# exit, a logged error, objects still registered after shut-down, or unless
# orvel-sample-check --humanoid, turning each rig's logged local rotations
# back into muscle values from the manifest's rest poses and limits, finds
# both rigs' muscles equal, both rigs' feet at the clip's goals and the
# root-motion rig moved by the clip's motion times its human scale, every
# frame.
# Usage: Samples/check-humanoid.sh BUILD-FOLDER
set -eu
cd "$(dirname "$0")/.."
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "check-humanoid: $*" >&2
  cat "$work/log" "$work/out" >&2 || true
  exit 1
}

"$build/Tools/orvel-player" "$build/Data/Humanoid" --headless --frames 120 --log "$work/log" >"$work/out" ||
  fail "the player failed"
for line in "log errors: 0" "objects left: 0" "frames: 120"; do
  grep -qxF "$line" "$work/out" || fail "expected \"$line\" in the summary"
done
"$build/Samples/orvel-sample-check" --humanoid Samples/Humanoid/Humanoid.toml "$work/log" ||
  fail "the rigs do not move as their clip says"
