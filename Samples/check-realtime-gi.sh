#!/bin/sh
# Plays the RealtimeGI sample headless on the OpenGL ES device at 256x256 for
# 80 frames at the given GL ES level with --gi-sync (each frame waits for its
# bounce of the GI solve, so the frames repeat exactly), writing frames 1, 30
# and 80 as PNG files, and fails on a non-zero exit, a logged error, objects
# left after shut-down, a missing colour change, a second run whose frame 30
# differs, or unless Samples/Check/gi_check.py finds them lit as its own
# radiosity solve of the sample's manifest says: frame 1 by direct light
# alone, frame 30 converged, frame 80 converged again after the light's
# colour changed at frame 40.
# Usage: Samples/check-realtime-gi.sh BUILD-FOLDER GLES-LEVEL
set -eu
cd "$(dirname "$0")/.."
[ $# -eq 2 ] || { echo "usage: Samples/check-realtime-gi.sh BUILD-FOLDER GLES-LEVEL" >&2; exit 2; }
build=$(cd "$1" && pwd)
level=$2
bundle="$build/Data/RealtimeGI"
manifest="$build/Samples/RealtimeGI/RealtimeGI.toml"
if [ ! -f "$bundle/Info.txt" ] || [ ! -f "$manifest" ]; then
  echo "check-realtime-gi: no $bundle built from $manifest" >&2
  exit 1
fi
# The Debian NumPy and pypng are installed for the system interpreter.
python=python3
[ -x /usr/bin/python3 ] && python=/usr/bin/python3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "check-realtime-gi: GL ES $level: $*" >&2
  cat "$work/log" "$work/out" >&2 || true
  exit 1
}

"$build/Tools/orvel-player" "$bundle" --headless --frames 80 --size 256x256 --gles-api "$level" --gi-sync \
  --png-dir "$work/png" --png-frames 1,30,80 --log "$work/log" >"$work/out" || fail "the player failed"
for line in "log errors: 0" "objects left: 0"; do
  grep -qxF "$line" "$work/out" || fail "expected \"$line\" in the summary"
done
grep -qF "light colour set after frame 40" "$work/log" || fail "the light's colour was not changed"
# With --gi-sync a second run draws the same frames, byte for byte.
"$build/Tools/orvel-player" "$bundle" --headless --frames 30 --size 256x256 --gles-api "$level" --gi-sync \
  --png-dir "$work/again" --png-frames 30 --log "$work/log" >"$work/out" || fail "the second run failed"
cmp -s "$work/png/frame-00030.png" "$work/again/frame-00030.png" || fail "a second run drew frame 30 otherwise"
"$python" Samples/Check/gi_check.py "$manifest" "$work/png/frame-00001.png" "$work/png/frame-00030.png" \
  "$work/png/frame-00080.png" >"$work/report" || { cat "$work/report" >&2; fail "the frames are not lit as solved"; }
echo "check-realtime-gi: GL ES $level:"
sed 's/^/  /' "$work/report"
