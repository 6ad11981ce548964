#!/bin/sh
# Plays the Physics sample of a build folder headless for 481 frames (past
# the landing of the box lifted in fixed step 540) and fails on a non-zero
# exit, a logged error, objects left after shutdown, or probe, message and
# ray lines that differ from Bullet alone or break the sample's invariants
# (orvel-sample-check --physics, from the manifest and the log).
# Usage: Samples/check-physics.sh BUILD-FOLDER
set -eu
cd "$(dirname "$0")/.."
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ! "$build/Tools/orvel-player" "$build/Data/Physics" --headless --frames 481 --deterministic \
    --log "$work/run.log" >"$work/run.out"; then
  echo "check-physics: the player failed on Data/Physics" >&2
  cat "$work/run.log" "$work/run.out" >&2
  exit 1
fi
for line in "objects left: 0" "log errors: 0"; do
  if ! grep -qxF "$line" "$work/run.out"; then
    echo "check-physics: expected \"$line\" in the summary:" >&2
    cat "$work/run.out" >&2
    exit 1
  fi
done
"$build/Samples/orvel-sample-check" --physics Samples/Physics/Physics.toml "$work/run.log"
