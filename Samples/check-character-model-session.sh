#!/bin/sh
# Plays the CharacterModel sample's character session (BUILD/Samples/CharacterModelSession, from
# Samples/CharacterModel/Session/Session.toml) headless on a virtual clock for 1500 frames at 640x480
# with the input of Session/session.txt, and fails on a non-zero exit, a logged error, objects still
# registered after shut-down, or unless:
# - the log from the scene's start, without the session probe's face lines, is Session/expected.txt (its
#   comments removed): the character's lines (starts, refusals, taps, flicks, the shake) and the probe's
#   (speech lines with their frame and message, the touch effect, the values drawn at two frames);
# - orvel-sample-check --character-model-session finds each voice in the WAV from its frame, silence
#   elsewhere, and the face direction and tilt as it steps them from the input;
# - frames 25 (mid-greeting) and 61 (a tap motion, arm B fading in over arm A) pass
#   orvel-sample-check --character-model-pixels with the values the probe logged as drawn in them;
# - in frame 250, whose render draws the hit areas, the graphics log holds one line draw of 8 vertices
#   per hit area of the setting (Head and Body), and no other frame one.
# Usage: Samples/check-character-model-session.sh BUILD-FOLDER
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
session=Samples/CharacterModel/Session
assets="$build/Samples/CharacterModelAssets"
check="$build/Samples/orvel-sample-check"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
frames="25 61"
hitAreaFrame=250

fail() {
  echo "check-character-model-session: $*" >&2
  tail -40 "$work/log" >&2 2>/dev/null || true
  cat "$work/out" >&2 2>/dev/null || true
  exit 1
}

"$build/Tools/orvel-player" "$build/Samples/CharacterModelSession" --headless --deterministic --frames 1500 \
  --size 640x480 --input "$session/session.txt" --audio-wav "$work/out.wav" --png-dir "$work/png" \
  --png-frames "$(echo "$frames" | tr ' ' ,)" --gfx-log "$work/gfx" --log "$work/log" >"$work/out" ||
  fail "the player failed"
for line in "log errors: 0" "objects left: 0" "frames: 1500"; do
  grep -qxF "$line" "$work/out" || fail "expected \"$line\" in the summary"
done

# The log from the scene's start (after the engine's start-up lines), the probe's face lines and the GI
# workers' start-up lines (their count follows the processors) aside.
sed '1,/^UnloadTime: /d' "$work/log" | grep -v -e '^session: frame [0-9]* face ' -e '^Setting up [0-9]* worker threads for Enlighten\.$' \
  -e '^  Thread -> id: [0-9a-f]* -> priority: ' >"$work/lines" || true
grep -v '^#' "$session/expected.txt" >"$work/expected"
diff -u "$work/expected" "$work/lines" >"$work/diff" ||
  fail "the log is not $session/expected.txt: $(head -60 "$work/diff")"

"$check" --character-model-session "$assets/Session.toml" "$assets/character.toml" "$session/session.txt" \
  "$work/log" "$work/out.wav" 640x480 >"$work/session" 2>&1 ||
  fail "the voices, face or tilt: $(cat "$work/session")"

for frame in $frames; do
  png="$work/png/frame-$(printf %05d "$frame").png"
  "$check" --character-model-pixels "$assets/Session.toml" "$assets/character.toml" "$png" "$work/log" \
    >"$work/pixels" 2>&1 || fail "frame $frame is not the character: $(cat "$work/pixels")"
  counts=$(tail -1 "$work/pixels")
  for kind in centroids inside "beside the silhouette"; do
    echo "$counts" | grep -q " $kind [1-9]" || fail "frame $frame: no pixels checked for $kind: $counts"
  done
done

# One line draw of 8 vertices per hit area, in the hit-area frame only: immediate-mode lines from the
# dynamic vertex buffer, wherever in it a rectangle's vertices start (a multiple of 8 up to 760).
first=0
while [ "$first" -le 760 ]; do
  "$check" --draw-ranges "3,0,0,0,$first,8,0"
  first=$((first + 8))
done >"$work/line-ranges"
awk -v frame="$hitAreaFrame" '
  FILENAME != ARGV[2] { want[$0] = 1; next }
  $1 == "BeginFrame" { ++f; next }
  $1 == "DrawBuffers" && ($(NF - 1) " " $NF) in want { ++count[f] }
  END {
    for (k in count) if (k != frame) { print "frame " k " draws " count[k] " hit-area lines"; bad = 1 }
    if (count[frame] != 2) { print "frame " frame " draws " count[frame] + 0 " hit-area lines, not 2"; bad = 1 }
    exit bad
  }' "$work/line-ranges" "$work/gfx" >"$work/gfx-check" || fail "the graphics log: $(cat "$work/gfx-check")"
echo "check-character-model-session: the log is expected.txt; $(cat "$work/session" | sed 's/^character session: //'); frames $frames show the character as the reference draws it with the logged values; frame $hitAreaFrame draws its two hit areas"
