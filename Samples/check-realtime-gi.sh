#!/bin/sh
# Plays the RealtimeGI sample, or one of its variants (Sky, SkyTrilight,
# Skybox, Emissive, TexturedWall: Data/RealtimeGI<VARIANT>), headless on the
# OpenGL ES device at 256x256 for 80 frames at the given GL ES level with
# --gi-sync (each frame waits for its bounce of the GI solve, so the frames
# repeat exactly), writing frames 1, 30, 39, 42 and 80 as PNG files, and fails on a
# non-zero exit, a logged error, objects left after shut-down, a second run
# whose frame 30 differs, or unless Samples/Check/gi_check.py finds 1, 30 and 80 lit
# as its own radiosity solve of the manifest says: frame 1 by direct light
# alone, frame 30 converged, frame 80 converged again after the scene's
# change at frame 40 (the sample's light colour, the emissive variant's
# emission going black) or unchanged. The sample and the textured wall must
# log the light's colour change, the emissive variant hold its light until
# frame 40 and show it going at frame 42; the device log must show the skybox
# variant's environment captured once (six 8x8 renders and read-backs in one
# frame) and never again while nothing changes, the other variants none.
# Usage: Samples/check-realtime-gi.sh BUILD-FOLDER GLES-LEVEL [VARIANT]
set -eu
cd "$(dirname "$0")/.."
[ $# -eq 2 ] || [ $# -eq 3 ] ||
  { echo "usage: Samples/check-realtime-gi.sh BUILD-FOLDER GLES-LEVEL [VARIANT]" >&2; exit 2; }
build=$(cd "$1" && pwd)
level=$2
variant=${3:-}
case "$variant" in
  "" | Sky | SkyTrilight | Skybox | Emissive | TexturedWall) ;;
  *) echo "check-realtime-gi: no variant \"$variant\"" >&2; exit 2 ;;
esac
name="RealtimeGI$variant"
bundle="$build/Data/$name"
manifest="$build/Samples/$name/$name.toml"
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
  echo "check-realtime-gi: $name: GL ES $level: $*" >&2
  cat "$work/log" "$work/out" >&2 || true
  exit 1
}

"$build/Tools/orvel-player" "$bundle" --headless --frames 80 --size 256x256 --gles-api "$level" --gi-sync \
  --png-dir "$work/png" --png-frames 1,30,39,42,80 --gfx-log "$work/gfx" --log "$work/log" >"$work/out" ||
  fail "the player failed"
for line in "log errors: 0" "objects left: 0"; do
  grep -qxF "$line" "$work/out" || fail "expected \"$line\" in the summary"
done
case "$variant" in
  "" | TexturedWall)
    grep -qF "light colour set after frame 40" "$work/log" || fail "the light's colour was not changed" ;;
  Emissive)
    # The clip writes black at frame 40; the fast emissive update sends it with the next update,
    # whose bounce frame 42 shows.
    cmp -s "$work/png/frame-00030.png" "$work/png/frame-00039.png" || fail "the emission changed before frame 40"
    ! cmp -s "$work/png/frame-00039.png" "$work/png/frame-00042.png" ||
      fail "frame 42 does not show the emission going black at frame 40" ;;
esac
# The environment capture: per frame the draws into an 8x8 target and the 8x8 read-backs.
captures=$(awk '
  /^CreateRenderColorSurface / { size[$NF] = $3 "x" $4 }
  /^SetRenderTargets / { target = $3 }
  /^BeginFrame/ { frame++ }
  /^DrawBuffers / && size[target] == "8x8" { draws[frame]++; seen[frame] = 1 }
  /^ReadbackImage 0 0 8 8 / { reads[frame]++; seen[frame] = 1 }
  END { for (f in seen) printf "%d %d ", draws[f] + 0, reads[f] + 0 }' "$work/gfx")
if [ "$variant" = Skybox ]; then
  [ "$captures" = "6 6 " ] ||
    fail "expected one capture of six 8x8 renders and read-backs, found (renders, read-backs a frame) ${captures:-none}"
else
  [ -z "$captures" ] || fail "expected no environment capture, found (renders, read-backs a frame) $captures"
fi
# With --gi-sync a second run draws the same frames, byte for byte.
"$build/Tools/orvel-player" "$bundle" --headless --frames 30 --size 256x256 --gles-api "$level" --gi-sync \
  --png-dir "$work/again" --png-frames 30 --log "$work/log" >"$work/out" || fail "the second run failed"
cmp -s "$work/png/frame-00030.png" "$work/again/frame-00030.png" || fail "a second run drew frame 30 otherwise"
"$python" Samples/Check/gi_check.py "$manifest" "$work/png/frame-00001.png" "$work/png/frame-00030.png" \
  "$work/png/frame-00080.png" >"$work/report" || { cat "$work/report" >&2; fail "the frames are not lit as solved"; }
echo "check-realtime-gi: $name: GL ES $level:"
[ "$variant" = Skybox ] && echo "  environment captured once: six 8x8 renders and read-backs"
sed 's/^/  /' "$work/report"
