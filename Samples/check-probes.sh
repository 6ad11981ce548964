#!/bin/sh
# Plays the Probes sample headless on the OpenGL ES device at 256x256 for 26
# frames at the given GL ES level, writing frame 3 (its first scene) and
# frame 26 (the second, which its script loads at frame 20) as PNG files, and
# fails on a non-zero exit, a logged error, objects left after shut-down, a
# missing scene switch, or unless Samples/Check/probe_check.py finds both
# frames lit by the probes it works out from the sample's manifest.
# Usage: Samples/check-probes.sh BUILD-FOLDER GLES-LEVEL
set -eu
cd "$(dirname "$0")/.."
[ $# -eq 2 ] || { echo "usage: Samples/check-probes.sh BUILD-FOLDER GLES-LEVEL" >&2; exit 2; }
build=$(cd "$1" && pwd)
level=$2
bundle="$build/Data/Probes"
manifest="$build/Samples/Probes/Probes.toml"
if [ ! -f "$bundle/Info.txt" ] || [ ! -f "$manifest" ]; then
  echo "check-probes: no $bundle built from $manifest" >&2
  exit 1
fi
# The Debian NumPy and pypng are installed for the system interpreter.
python=python3
[ -x /usr/bin/python3 ] && python=/usr/bin/python3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "check-probes: GL ES $level: $*" >&2
  cat "$work/log" "$work/out" >&2 || true
  exit 1
}

"$build/Tools/orvel-player" "$bundle" --headless --frames 26 --size 256x256 --gles-api "$level" \
  --png-dir "$work/png" --png-frames 3,26 --log "$work/log" >"$work/out" || fail "the player failed"
for line in "log errors: 0" "objects left: 0"; do
  grep -qxF "$line" "$work/out" || fail "expected \"$line\" in the summary"
done
grep -qF "loaded Sky after frame 20" "$work/log" || fail "the second scene was not loaded"
"$python" Samples/Check/probe_check.py "$manifest" "$work/png/frame-00003.png" "$work/png/frame-00026.png" \
  >"$work/report" || { cat "$work/report" >&2; fail "the frames are not lit by the probes"; }
echo "check-probes: GL ES $level:"
sed 's/^/  /' "$work/report"
