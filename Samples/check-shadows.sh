#!/bin/sh
# Plays the Shadows sample headless on the OpenGL ES device at 256x256 for 3
# frames at the given GL ES level three times: A as built, B with the light's
# shadows off, C with the light at intensity 0 (both built here from the same
# manifest). Fails on a non-zero exit, a logged error or objects left after
# shut-down. Where the device compares depths (GL ES 3, or GL ES 2 with
# GL_EXT_shadow_samplers), Samples/Check/shadow_check.py checks frame 3 of A
# against B and C by a ray test of the scene; elsewhere no shadows may be
# drawn, so A must equal B.
# With a VARIANT (Stable4Soft, Direct, PrePass4, SpotHard, PrePassPoint, PrePassSpot,
# PointSoft or PrePassPointSoft) it plays that variant,
# written by Samples/Shadows/MakeVariant.cmake.
# Usage: Samples/check-shadows.sh BUILD-FOLDER GLES-LEVEL [VARIANT]
set -eu
cd "$(dirname "$0")/.."
[ $# -eq 2 ] || [ $# -eq 3 ] || { echo "usage: Samples/check-shadows.sh BUILD-FOLDER GLES-LEVEL [VARIANT]" >&2; exit 2; }
build=$(cd "$1" && pwd)
level=$2
variant=${3:-}
sources="$build/Samples/Shadows$variant"
manifest="$sources/Shadows.toml"
if [ ! -f "$build/Data/Shadows$variant/Info.txt" ] || [ ! -f "$manifest" ]; then
  echo "check-shadows: no $build/Data/Shadows$variant built from $manifest" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "check-shadows: GL ES $level $variant: $*" >&2
  exit 1
}

# A peer of the sample: the manifest with one rewrite of the sun, built beside
# copies of the meshes (runs at both levels may share the build folder).
mkdir "$work/sources"
cp "$sources"/*.gltf "$work/sources"
peer() {
  sed "$2" "$manifest" >"$work/sources/$1.toml"
  cmp -s "$manifest" "$work/sources/$1.toml" && fail "the rewrite for $1 changed nothing"
  "$build/Tools/orvel-build" "$work/sources/$1.toml" "$work/$1" >/dev/null || fail "cannot build $1"
}

play() {
  "$build/Tools/orvel-player" "$2" --headless --frames 3 --size 256x256 --gles-api "$level" \
    --png-dir "$work/png-$1" --png-frames 3 --gfx-log "$work/gfx-$1" --log "$work/log-$1" >"$work/out-$1" ||
    { cat "$work/log-$1" >&2; fail "the player failed on $1"; }
  for line in "log errors: 0" "objects left: 0"; do
    grep -qxF "$line" "$work/out-$1" || { cat "$work/log-$1" >&2; fail "$1: expected \"$line\" in the summary"; }
  done
}

peer unshadowed 's/m_Shadows = { m_Type = [12],/m_Shadows = { m_Type = 0,/'
peer dark 's/m_Intensity = 1.0,/m_Intensity = 0.0,/'
play A "$build/Data/Shadows$variant"
play B "$work/unshadowed"
play C "$work/dark"
soft=""
if grep -q 'm_Shadows = { m_Type = 2,' "$manifest"; then soft=--soft; fi
# The cascades' tiles (or the spot map) are the square viewports set inside the shadow map's target; a
# cube face as large as the screen is the square viewport its casters (the first draws with the
# casters' depth bias) are drawn into.
tile=$(awk '$1 == "SetViewport" && $4 == $5 && $4 != 256 { print $4; exit }' "$work/gfx-A")
if [ -z "$tile" ]; then
  tile=$(awk '$1 == "SetViewport" { square = $4 == $5 ? $4 : "" }
    $1 == "SetGlobalDepthBias" && $2 == 1 && $3 == 1 && square != "" { print square; exit }' "$work/gfx-A")
fi
if [ -z "$tile" ]; then
  cmp -s "$work/png-A/frame-00003.png" "$work/png-B/frame-00003.png" ||
    fail "no shadow map was drawn, yet the frame differs from the unshadowed one"
  echo "check-shadows: GL ES $level $variant: the device draws no shadows, and the frame is the unshadowed one"
  exit 0
fi
# NumPy and pypng come as Debian packages, for the system's interpreter.
python=python3
if [ -x /usr/bin/python3 ]; then python=/usr/bin/python3; fi
"$python" Samples/Check/shadow_check.py "$manifest" "$work/png-A/frame-00003.png" "$work/png-B/frame-00003.png" \
  "$work/png-C/frame-00003.png" "$tile" $soft >"$work/report" || { cat "$work/report"; fail "frame 3 is not as the scene gives it"; }
echo "check-shadows: GL ES $level $variant, cascade tile $tile:"
sed 's/^/  /' "$work/report"
