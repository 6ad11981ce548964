#!/bin/sh
# Plays the Basics sample of a build folder headless with its input script
# until its scripts quit, and fails on a non-zero exit, a run that did not end
# by the scripts' quit (within 6000 frames), a logged error, objects still
# registered after the engine shut down, an object count, field checksum or
# missing quit message or asset-bundle line ("loaded Bonus from bonus: N
# objects") other than expected (worked out from the manifest by
# orvel-sample-check), or logs that differ between two deterministic runs or
# between the loose and the packed data.
# Usage: Samples/check-basics.sh BUILD-FOLDER
set -eu
cd "$(dirname "$0")/.."
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/Samples/orvel-sample-check" Samples/Basics/Basics.toml >"$work/expected"

play() { # bundle name
  if ! "$build/Tools/orvel-player" "$build/Data/$1" --headless --frames 6000 \
      --input Samples/Basics/input.txt --deterministic --log "$work/$2.log" >"$work/$2.out"; then
    echo "check-basics: the player failed on Data/$1" >&2
    cat "$work/$2.log" "$work/$2.out" >&2
    exit 1
  fi
  if ! grep -q "^quitting after " "$work/$2.log" || grep -qxF "frames: 6000" "$work/$2.out"; then
    echo "check-basics: Data/$1: the scripts did not quit the run:" >&2
    cat "$work/$2.out" >&2
    exit 1
  fi
  for line in "objects left: 0" "log errors: 0"; do
    if ! grep -qxF "$line" "$work/$2.out"; then
      echo "check-basics: Data/$1: expected \"$line\" in the summary:" >&2
      cat "$work/$2.out" >&2
      exit 1
    fi
  done
}

play Basics first
play Basics second
play BasicsPacked packed
while IFS= read -r line; do
  if ! grep -qxF "$line" "$work/first.log"; then
    echo "check-basics: expected \"$line\" in the log; it has:" >&2
    grep -E "^(game objects|field checksum)" "$work/first.log" >&2 || true
    exit 1
  fi
done <"$work/expected"
for run in second packed; do
  if ! cmp -s "$work/first.log" "$work/$run.log"; then
    echo "check-basics: the $run run logged differently:" >&2
    diff "$work/first.log" "$work/$run.log" >&2 || true
    exit 1
  fi
done
echo "check-basics: $(paste -sd ',' "$work/expected"), $(grep '^frames: ' "$work/first.out"), quit by the scripts, no errors, nothing left registered, identical logs"
