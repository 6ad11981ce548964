#!/bin/sh
# Plays the Physics2D sample headless for 240 frames and fails on a non-zero
# exit, a logged error, objects still registered after shut-down, or unless
# orvel-physics2d-peer, rebuilding the scene with Box2D alone, finds every
# logged pose equal to its own within 1e-5, free fall until the first touch,
# and at frame 180 every box asleep on what lies below, unchanged at frame 240;
# and the 2D collision and trigger lines in Box2D's steps (each box lands
# with an Enter, the lowest in the trigger strip) and each box's touch line
# naming itself (the lowest box over the strip behind it).
# Usage: Samples/check-physics2d.sh BUILD-FOLDER
set -eu
cd "$(dirname "$0")/.."
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "check-physics2d: $*" >&2
  cat "$work/log" "$work/out" >&2 || true
  exit 1
}

"$build/Tools/orvel-player" "$build/Data/Physics2D" --headless --frames 240 --deterministic \
  --log "$work/log" >"$work/out" || fail "the player failed"
for line in "log errors: 0" "objects left: 0"; do
  grep -qxF "$line" "$work/out" || fail "expected \"$line\" in the summary"
done
for line in "contact2d Enter Box1 " "trigger2d Enter Strip " "trigger2d Enter Box1 " "touch Box1 hit Box1"; do
  grep -qF "$line" "$work/log" || fail "expected a \"$line\" line in the log"
done
"$build/Samples/orvel-physics2d-peer" Samples/Physics2D/Physics2D.toml <"$work/log" || fail "the poses are not Box2D's"
