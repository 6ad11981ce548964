#!/bin/sh
# Plays the CharacterModel sample (BUILD/Samples/CharacterModel) headless on
# a virtual clock for 20 frames and fails on a non-zero exit, objects still
# registered after shut-down, any logged error but the one its probe logs for
# the model file cut in half, unless the probe's summary lines ("model: ...")
# are, in order and alone, those orvel-sample-check --character-model-summary
# works out from the sample's description (the copy beside the textures the
# build wrote) with the model writer's own reader, or unless its evaluation
# lines ("model: frame ...") agree with those orvel-sample-check
# --character-model-eval works out with the character model reference from
# the description and the probe's table in the manifest: the same ids and
# orders, values within 1e-4 relative or 1e-3 absolute. Neither check uses
# the character library. It also fails unless the files probe's lines
# ("files: ...") say the character's setting, expressions, motions, voices,
# physics and pose read back as the sample's description gives them.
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
"$build/Tools/orvel-player" "$build/Samples/CharacterModel" --headless --deterministic --frames 20 \
  --log "$work/log" >"$work/out" || fail "the player failed"
for line in "log errors: 1" "objects left: 0" "frames: 20"; do
  grep -qxF "$line" "$work/out" || fail "expected \"$line\" in the summary"
done
grep '^model: ' "$work/log" | grep -v '^model: frame ' >"$work/probe" || true
diff -u "$work/expected" "$work/probe" >"$work/diff" ||
  fail "the probe's lines are not the description's: $(cat "$work/diff")"
"$build/Samples/orvel-sample-check" --character-model-eval "$build/Samples/CharacterModelAssets/CharacterModel.toml" \
  "$build/Samples/CharacterModelAssets/character.toml" "$work/log" >"$work/eval" 2>&1 ||
  fail "the probe's evaluation is not the reference's: $(cat "$work/eval")"
# The character's setting and every file it names, read back in the player as a character loads them.
cat >"$work/files-expected" <<'EOF'
files: setting Sample model character.moc textures 5 hit areas 2 initial parameters 1 initial parts 1
files: expression smile parameters 3 fades 300 300
files: expression surprised parameters 2 fades 1000 1000
files: motion idle 0 parameters 3 frames 60 lasts 2000 ms fades 1000 1000 voice none
files: motion greet 0 parameters 2 frames 30 lasts 1000 ms fades 1000 1000 voice sounds/voice0_HELLO 0.500 s
files: motion tap 0 parameters 3 frames 20 lasts 666 ms fades 200 400 voice sounds/voice1_THANKS 0.300 s
files: physics hairs 1
files: pose groups 1 fade 500
EOF
grep '^files: ' "$work/log" >"$work/files" || true
diff -u "$work/files-expected" "$work/files" >"$work/diff" ||
  fail "the character's files do not read back as its description gives them: $(cat "$work/diff")"
echo "check-character-model: the probe read the character as its description says, evaluated it as the reference does, and the cut file's one error; the setting and its files read back"
