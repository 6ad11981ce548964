#!/bin/sh
# Plays the CharacterModel sample (BUILD/Samples/CharacterModel) headless on
# a virtual clock for 20 frames at 800x600, on OpenGL ES 3 and then 2, and
# fails on a non-zero exit, objects still registered after shut-down, any
# logged error but the one its probe logs for the model file cut in half,
# unless the probe's summary lines ("model: ...") are, in order and alone,
# those orvel-sample-check --character-model-summary works out from the
# sample's description (the copy beside the textures the build wrote) with
# the model writer's own reader, or unless its evaluation lines ("model:
# frame ...") agree with those orvel-sample-check --character-model-eval
# works out with the character model reference from the description and the
# probe's table in the manifest: the same ids and orders, values within 1e-4
# relative or 1e-3 absolute. Neither check uses the character library.
# The viewer's frames 5 and 15 (its two poses) must show the character as
# orvel-sample-check --character-model-pixels works it out from the manifest
# and the description: centroids, points inside each mesh, pixels beside the
# silhouette, the pupils under the eye whites (frame 5, eyes open) and beside
# them (frame 15, eyes nearly shut). In the graphics log each frame from the
# second on switches the render target once for the masks, clears it to
# white, draws the mask batches the check counts, switches back to the
# target it found and then draws one mesh per batch the check counts.
# It also fails unless the files probe's lines ("files: ...") say the
# character's setting, expressions, motions, voices, physics and pose read
# back as the sample's description gives them.
# Then it plays 110 frames (default API) for the framework's pose probe,
# which starts at frame 21: its "pose: frame" lines must pass
# orvel-sample-check --character-model-pose against the description (the
# hair pendulum over the first 30 frames, arm B fading in from frame 60 with
# arm A and the sleeve giving way).
# In the same run the motion viewer's lines ("motion: ...": the idle motion
# and an expression played as the character plays them) must be, in order
# and alone, those of Samples/CharacterModel/expected.txt (worked out by
# hand there).
# Usage: Samples/check-character-model.sh BUILD-FOLDER
set -eu
case "${1:-}" in
-h | --help)
  sed -n '2,/^set -eu/{/^set/d;s/^# \{0,1\}//;p}' "$0"
  exit 0
  ;;
"" | -*)
  echo "usage: $0 BUILD-FOLDER" >&2
  exit 2
  ;;
esac
cd "$(dirname "$0")/.."
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "check-character-model: $*" >&2
  cat "$work/log" "$work/out" >&2 2>/dev/null || true
  exit 1
}

"$build/Samples/orvel-sample-check" --character-model-summary "$build/Samples/CharacterModelAssets/character.toml" \
  >"$work/expected" || fail "the description gives no summary"
for level in 3 2; do
  at="on OpenGL ES $level"
  rm -rf "$work/png"
  "$build/Tools/orvel-player" "$build/Samples/CharacterModel" --headless --deterministic --frames 20 --size 800x600 \
    --gles-api "$level" --png-dir "$work/png" --png-frames 5,15 --gfx-log "$work/gfx" --log "$work/log" >"$work/out" ||
    fail "the player failed $at"
  for line in "log errors: 1" "objects left: 0" "frames: 20"; do
    grep -qxF "$line" "$work/out" || fail "expected \"$line\" in the summary $at"
  done
  grep '^model: ' "$work/log" | grep -v '^model: frame ' >"$work/probe" || true
  diff -u "$work/expected" "$work/probe" >"$work/diff" ||
    fail "the probe's lines are not the description's $at: $(cat "$work/diff")"
  "$build/Samples/orvel-sample-check" --character-model-eval "$build/Samples/CharacterModelAssets/CharacterModel.toml" \
    "$build/Samples/CharacterModelAssets/character.toml" "$work/log" >"$work/eval" 2>&1 ||
    fail "the probe's evaluation is not the reference's $at: $(cat "$work/eval")"
  for frame in 5 15; do
    "$build/Samples/orvel-sample-check" --character-model-pixels "$build/Samples/CharacterModelAssets/CharacterModel.toml" \
      "$build/Samples/CharacterModelAssets/character.toml" "$work/png/frame-$(printf %05d "$frame").png" >"$work/pixels" 2>&1 ||
      fail "frame $frame $at is not the character: $(cat "$work/pixels")"
    counts=$(tail -1 "$work/pixels")
    for kind in centroids inside "beside the silhouette"; do
      echo "$counts" | grep -q " $kind [1-9]" || fail "frame $frame $at: no pixels checked for $kind: $counts"
    done
    kind="under masks"
    [ "$frame" = 5 ] || kind="beside masks"
    echo "$counts" | grep -q " $kind [1-9]" || fail "frame $frame $at: no pupil pixels checked $kind: $counts"
  done
  batches=$(echo "$counts" | sed -n 's/.*: batches \([0-9]*\) mask batches \([0-9]*\) .*/\1 \2/p')
  # Frame by frame after the first: the targets and draws from the first switch away from the
  # frame's own target to the end of the frame.
  awk -v want="$batches" '
    $1 == "BeginFrame" { ++frame; switches = 0; state = 0; home = ""; masks = 0; draws = 0; next }
    frame < 2 { next }
    $1 == "SetRenderTargets" {
      target = $3 " " $4
      if (home == "") { home = target; next }
      if (state == 0 && target != home) { state = 1; ++switches; next }
      if (state >= 1 && target == home) { state = 3; next }
      if (target != home) { bad = bad " frame " frame ": a second switch to " target }
      next
    }
    $1 == "Clear" && state == 1 {
      if ($2 != 1 || $3 != 1 || $4 != 1 || $5 != 1 || $6 != 1) bad = bad " frame " frame ": the mask clear is " $0
      state = 2; next
    }
    $1 == "DrawBuffers" && state == 1 { bad = bad " frame " frame ": a mask drawn before the clear"; next }
    $1 == "DrawBuffers" && state == 2 { ++masks; next }
    $1 == "DrawBuffers" && state == 3 { ++draws; next }
    $1 == "EndFrame" && frame >= 2 {
      if (switches != 1 || state != 3 || draws " " masks != want)
        bad = bad " frame " frame ": " switches " switches, " draws " draws after " masks " mask draws, not 1 switch and " want
    }
    END { if (bad != "") { print bad; exit 1 } }' "$work/gfx" >"$work/gfx-check" ||
    fail "the graphics log $at: $(cat "$work/gfx-check")"
done
# The character's setting and every file it names, read back in the player as a character loads them.
cat >"$work/files-expected" <<'EOF'
files: setting Sample model character.moc textures 5 hit areas 2 initial parameters 1 initial parts 1
files: expression smile parameters 3 fades 300 300
files: expression surprised parameters 2 fades 1000 1000
files: motion idle 0 parameters 3 frames 60 lasts 2000 ms fades 1000 1000 voice none
files: motion greet 0 parameters 2 frames 30 lasts 1000 ms fades 1000 1000 voice sounds/voice0_line-greeting 0.500 s
files: motion tap 0 parameters 3 frames 20 lasts 666 ms fades 200 400 voice sounds/voice1_line-tap 0.300 s
files: motion morning 0 parameters 3 frames 60 lasts 2000 ms fades 1000 1000 voice sounds/voice2_line-morning 0.500 s
files: motion midday 0 parameters 3 frames 60 lasts 2000 ms fades 1000 1000 voice sounds/voice3_line-midday 0.500 s
files: motion evening 0 parameters 3 frames 60 lasts 2000 ms fades 1000 1000 voice sounds/voice4_line-evening 0.500 s
files: motion night 0 parameters 3 frames 60 lasts 2000 ms fades 1000 1000 voice sounds/voice5_line-night 0.500 s
files: motion springSummer 0 parameters 3 frames 60 lasts 2000 ms fades 1000 1000 voice sounds/voice6_line-springsummer 0.500 s
files: motion autumn 0 parameters 3 frames 60 lasts 2000 ms fades 1000 1000 voice sounds/voice7_line-autumn 0.500 s
files: motion winter 0 parameters 3 frames 60 lasts 2000 ms fades 1000 1000 voice sounds/voice8_line-winter 0.500 s
files: motion greetingStage1 0 parameters 2 frames 30 lasts 1000 ms fades 1000 1000 voice sounds/voice9_line-stage1 0.400 s
files: motion greetingStage2 0 parameters 2 frames 30 lasts 1000 ms fades 1000 1000 voice sounds/voice10_line-stage2 0.400 s
files: motion bonusStage1 0 parameters 2 frames 30 lasts 1000 ms fades 1000 1000 voice sounds/voice11_line-bonus1 0.400 s
files: motion bonusStage2 0 parameters 2 frames 30 lasts 1000 ms fades 1000 1000 voice sounds/voice12_line-bonus2 0.400 s
files: motion flickHead 0 parameters 2 frames 30 lasts 1000 ms fades 1000 1000 voice sounds/voice13_line-flick 0.400 s
files: motion shake 0 parameters 2 frames 30 lasts 1000 ms fades 1000 1000 voice sounds/voice14_line-shake 0.600 s
files: motion delayed 0 parameters 2 frames 30 lasts 1000 ms fades 1000 1000 voice sounds/voice15_line-delayed 0.400 s
files: physics hairs 1
files: pose groups 1 fade 500
EOF
grep '^files: ' "$work/log" >"$work/files" || true
diff -u "$work/files-expected" "$work/files" >"$work/diff" ||
  fail "the character's files do not read back as its description gives them: $(cat "$work/diff")"
"$build/Tools/orvel-player" "$build/Samples/CharacterModel" --headless --deterministic --frames 110 \
  --log "$work/log" >"$work/out" || fail "the player failed over 110 frames"
grep -qxF "log errors: 1" "$work/out" || fail "expected \"log errors: 1\" over 110 frames"
"$build/Samples/orvel-sample-check" --character-model-pose "$build/Samples/CharacterModelAssets/character.toml" \
  "$work/log" >"$work/pose" 2>&1 || fail "the pose probe's lines: $(cat "$work/pose")"
# The motion viewer's idle motion, expression and blink at the frames it logs.
grep -v '^#' Samples/CharacterModel/expected.txt >"$work/motion-expected"
grep '^motion: ' "$work/log" >"$work/motion" || true
diff -u "$work/motion-expected" "$work/motion" >"$work/diff" ||
  fail "the motion viewer's lines are not Samples/CharacterModel/expected.txt's: $(cat "$work/diff")"
echo "check-character-model: on OpenGL ES 3 and 2, the probe read the character as its description says, evaluated it as the reference does, and the cut file's one error; the viewer's two poses show the character as the reference puts it through the draw matrix and the camera, its masks drawn once a frame into their own target; the setting and its files read back; the hair pendulum and the arms' cross-fade as the checker works them out; the idle motion and the expression as expected.txt works them out"
