#!/bin/sh
# Plays the Lit sample headless on the OpenGL ES device at 256x256 for 3
# frames at the given GL ES level, writing frames 1 and 3 as PNG files, and fails
# on a non-zero exit, a logged error, objects left after shut-down, or
# unless the frame has the colours orvel-sample-check --lit works out from
# the sample's manifest (its table of tolerances says how close, and why).
# The attenuation texture's format, which fixes the quantisation of its
# ramp, is read from the device calls the run logs: R16 where the device
# offers 16-bit normalised textures with swizzles (GL ES 3 on llvmpipe),
# Alpha8 otherwise.
# With "inverted" it plays the inverted Lit sample instead (an image-filter
# script on the camera draws the frame inverted), whose colours are 255 minus
# the lit ones. With "threaded" the device is driven from the render worker
# through the threaded client (--gfx-threaded); the frame must not differ.
# With "prepass" it plays the Lit sample with its camera on the light
# pre-pass (rendering path 2), which must draw through the light buffer (its
# white clear is in the device log) and come out as the forward colours within
# the light buffer's rounding (the checker reads the path from the manifest).
# With "linear" it plays the Lit sample with linear colour space chosen: lit
# and blended in linear where the device writes sRGB (the checker is told from
# the device log), in gamma on the GL ES device, which offers no sRGB writes.
# With "animated" it plays the animated Lit sample for 40 frames, whose sun
# plays a clip dimming it: frames 1, 15 and 40 must each have the colours of
# the clip's values at that frame's time (30 frames a second).
# With "builtin" it plays the Builtin sample instead (textured quads of the
# built-in shaders "Legacy Shaders/Diffuse", "Legacy Shaders/VertexLit" and
# "Unlit/Texture"), with "prepass" its light pre-pass variant, and with
# "vertexlit" its variant on the vertex-lit path (rendering path 0).
# Usage: Samples/check-lit.sh BUILD-FOLDER GLES-LEVEL [builtin] [inverted|prepass|linear|vertexlit|animated] [threaded]
set -eu
cd "$(dirname "$0")/.."
build=$(cd "$1" && pwd)
level=$2
sample=Lit
suffix=""
variant=""
threaded=""
frames=3
checked=3
pngFrames=1,3
shift 2
for option in "$@"; do
  case $option in
  builtin)
    variant="$variant builtin"
    sample=Builtin
    ;;
  inverted)
    variant="$variant inverted"
    suffix=Inverted
    ;;
  prepass)
    variant="$variant prepass"
    suffix=PrePass
    ;;
  linear)
    variant="$variant linear"
    suffix=Linear
    ;;
  vertexlit)
    variant="$variant vertexlit"
    suffix=VertexLit
    ;;
  animated)
    variant="$variant animated"
    suffix=Animated
    frames=40
    checked="1 15 40"
    pngFrames=1,15,40
    ;;
  threaded)
    variant="$variant threaded"
    threaded=--gfx-threaded
    ;;
  *)
    echo "check-lit: unknown option $option" >&2
    exit 2
    ;;
  esac
done
# The manifest as the build copied or rewrote it, beside the assets it names.
bundle="$build/Data/$sample$suffix"
manifest="$build/Samples/$sample$suffix/$sample.toml"
if [ ! -f "$bundle/Info.txt" ] || [ ! -f "$manifest" ]; then
  echo "check-lit: no $bundle built from $manifest" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "check-lit: GL ES $level$variant: $*" >&2
  cat "$work/log" "$work/out" >&2 || true
  exit 1
}

"$build/Tools/orvel-player" "$bundle" --headless --frames "$frames" --size 256x256 --gles-api "$level" \
  --png-dir "$work/png" --png-frames "$pngFrames" --gfx-log "$work/gfx" --log "$work/log" \
  $threaded >"$work/out" ||
  fail "the player failed"
for line in "log errors: 0" "objects left: 0"; do
  grep -qxF "$line" "$work/out" || fail "expected \"$line\" in the summary"
done
# UploadTexture2D NAME DIMENSION [DATA] WIDTH HEIGHT FORMAT ...: the one 1024x1 texture is the ramp.
formats=$(awk '$1 == "UploadTexture2D" && $5 == 1024 && $6 == 1 { print $7 }' "$work/gfx")
[ "$(echo "$formats" | wc -w)" -eq 1 ] || fail "expected one 1024x1 attenuation texture, found formats: $formats"
# A frame is drawn in linear colour space only where the device writes sRGB,
# which the render loop asks of it then; the GL ES device offers no sRGB
# writes, so there a linear manifest draws in gamma.
srgb=no
if grep -qxF "SetSRGBWrite true" "$work/gfx"; then srgb=yes; fi
# The light buffer starts each frame cleared to white (no light).
case $variant in
*prepass*)
  grep -qxF "Clear 1 1 1 1 1 1 0" "$work/gfx" ||
    fail "no light buffer was cleared: the camera was not drawn by the light pre-pass"
  # The first frame too: no value the path needs may come from an earlier frame.
  "$build/Samples/orvel-sample-check" --lit "$manifest" "$work/png/frame-00001.png" \
    --attenuation-format "$formats" --srgb-writes $srgb \
    >/dev/null || fail "frame 1 is not as expected"
  ;;
esac
for frame in $checked; do
  "$build/Samples/orvel-sample-check" --lit "$manifest" "$work/png/frame-$(printf %05d "$frame").png" \
    --attenuation-format "$formats" --srgb-writes $srgb --frame "$frame" >"$work/report" ||
    fail "frame $frame is not as expected"
done
echo "check-lit: GL ES $level$variant, attenuation format $formats, sRGB writes $srgb:"
sed 's/^/  /' "$work/report"
