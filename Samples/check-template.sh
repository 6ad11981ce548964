#!/bin/sh
# Installs the SDK of a build folder into the scratch prefix BUILD/sdk (or
# takes the one SDK-PREFIX names, installed by Samples/install-sdk.sh), builds
# the template game (Samples/Template) out of tree against it in
# BUILD/template, and plays its bundle headless with the installed player at
# 256x256 on a virtual clock: the right key held for 20 frames moves the cube
# 1.5 units a second to x 1.0, a touch puts it back. Fails on a non-zero exit,
# a logged error, objects left after shut-down, a script reaction missing from
# the log, or chosen pixels of frame 35 (cube moved) and frame 50 (back) other
# than the manifest's lighting gives.
# Usage: Samples/check-template.sh BUILD-FOLDER [SDK-PREFIX]
set -eu
cd "$(dirname "$0")/.."
build=$(cd "$1" && pwd)
game="$build/template"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "check-template: $*" >&2
  cat "$work/log" "$work/out" >&2 2>/dev/null || true
  exit 1
}

if [ -n "${2:-}" ]; then
  sdk=$(cd "$2" && pwd)
else
  Samples/install-sdk.sh "$build" || fail "the SDK did not install"
  sdk="$build/sdk"
fi
rm -rf "$game"
cmake -S Samples/Template -B "$game" -G Ninja -DCMAKE_PREFIX_PATH="$sdk" >"$work/configure" ||
  fail "the template did not configure: $(cat "$work/configure")"
cmake --build "$game" >"$work/build" || fail "the template did not build: $(cat "$work/build")"

cat >"$work/input" <<'INPUT'
10 key down right
30 key up right
40 touch 0 down 128 128
41 touch 0 up 128 128
INPUT
"$sdk/bin/orvel-player" "$game/Data/Game" --headless --deterministic --frames 50 --size 256x256 \
  --input "$work/input" --png-dir "$work/png" --png-frames 35,50 --log "$work/log" >"$work/out" ||
  fail "the player failed"
for line in "log errors: 0" "objects left: 0"; do
  grep -qxF "$line" "$work/out" || fail "expected \"$line\" in the summary"
done
for line in "keys let go; cube at x 1.000" "touch at 128 128; cube back at x 0.000"; do
  grep -qxF "$line" "$work/log" || fail "expected \"$line\" in the log"
done

# The cube's two faces in view, each at the centres of its four texel
# quadrants (the texture's 2x2 texels, rows from the top: (250,200,100)
# (100,150,250) / (50,200,100) (200,100,150)). Diffuse light is texel x
# (ambient 0.2 + sun 0.6 x n.l): the left face has n.l = 1 (x 0.8), the right
# face n.l = 0 (x 0.2, ambient only). The background is the camera's clear
# colour (0.1, 0.1, 0.15). Positions are the quadrant centres projected
# through the 60-degree camera at (0, 0, -4).
lit_and_shadowed() { # the X of the left face's two quadrant columns, then the right face's
  echo "$1,113=200,160,80 $2,112=80,120,200 $1,143=40,160,80 $2,144=160,80,120" \
    "$3,112=50,40,20 $4,113=20,30,50 $3,144=10,40,20 $4,143=40,20,30"
}
# shellcheck disable=SC2046
"$build/Samples/orvel-sample-check" --pixels "$work/png/frame-00035.png" \
  $(lit_and_shadowed 155 181 203 217) 100,128=26,26,38 >/dev/null || fail "frame 35 (cube at x 1) is not as expected"
# shellcheck disable=SC2046
"$build/Samples/orvel-sample-check" --pixels "$work/png/frame-00050.png" \
  $(lit_and_shadowed 97 117 139 159) 200,128=26,26,38 20,20=26,26,38 >/dev/null ||
  fail "frame 50 (cube back at x 0) is not as expected"
echo "check-template: SDK installed, template built out of tree and played: moved by the key, back by the touch, lit, shadowed and textured faces as expected"
