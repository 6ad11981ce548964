#!/bin/sh
# Plays the Legacy sample headless for 120 frames (30 a second of game time
# once running) and fails on a non-zero exit, a logged error, objects still registered after
# shut-down, or unless orvel-sample-check --legacy, working the clip's curves
# out from the manifest alone, finds every logged pose on the curve within
# 1e-5 (the culled cube at its stored pose until the camera moves onto it at
# frame 60) and the blinking child active exactly while its curve is off 0,
# and the Dancer's events, states and out-of-bounds look-up where the clip
# times put them.
# Usage: Samples/check-legacy.sh BUILD-FOLDER
set -eu
cd "$(dirname "$0")/.."
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "check-legacy: $*" >&2
  cat "$work/log" "$work/out" >&2 || true
  exit 1
}

"$build/Tools/orvel-player" "$build/Data/Legacy" --headless --frames 120 --deterministic \
  --log "$work/log" >"$work/out" || fail "the player failed"
for line in "log errors: 0" "objects left: 0" "frames: 120"; do
  grep -qxF "$line" "$work/out" || fail "expected \"$line\" in the summary"
done
"$build/Samples/orvel-sample-check" --legacy Samples/Legacy/Legacy.toml "$work/log" ||
  fail "the logged poses are not the clip's"
