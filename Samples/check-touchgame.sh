#!/bin/sh
# Plays the touch game sample (BUILD/Samples/TouchGame) headless at 750x1334 on a virtual clock with
# --random-seed 1, TZ=UTC and a fresh documents folder per run, and fails on a non-zero exit, objects
# still registered after shut-down or a logged error (but the one run E expects), unless its probe's
# lines ("game: ...") are, in order and alone, those of the run's hand-written
# Samples/TouchGame/expected-RUN.txt, and the preference store it leaves (read from its text form,
# CRC-32 checked, by orvel-sample-check --read-prefs) is expected-prefs-RUN.txt:
#   A, a new player in English (LANG=en_US.UTF-8) on a summer morning (--local-time 2025-06-20T08:00:00):
#     the settings' defaults, English labels, the game shown in the first frame 0.5 s after the start-up
#     began, the music at its cap; the store at quit holds the fifteen keys, the bonus time two hours
#     before the load. Frame 20 shows the banner in its colours of Content/content.toml, and the title's
#     "A" as FreeType renders DejaVu Sans at 24 (--glyph); each frame the probe logs a sparkle step in
#     (0.1 s apart) shows that sprite's colour; frame 60 shows the character as orvel-sample-check
#     --character-model-pixels works it out from the parameters the probe logged as drawn in it. Its sound
#     (--audio-wav) is, from the first sample, the start-up tone at 0.8 over the music at 0.5 x 0.4 = 0.2
#     until the character's first voice.
#   B, Japanese (LANG=ja_JP.UTF-8) on an autumn midday (2025-10-01T12:00:00), A's store kept: Japanese
#     labels, season 2, period 1, no greeting; the same frames, the title's first kana as FreeType
#     renders Droid Sans Fallback.
#   C, the language's sources: LANGUAGE=zh-Hant gives system language 41 and Chinese texts;
#     LANG=ko_KR.UTF-8 gives 23 and English.
#   D, a tampered store (a valid CRC, written by orvel-sample-check --write-prefs): coins stored as text,
#     variant 42, volumes 7.5 and -1, bonus time "yesterday" are put right at load with one warning
#     each; then a bonus time in the future becomes the load time.
#   E, a store cut short: moved aside (nothing deleted) with one error naming it; a new player.
#   screens, the second bundle TouchGameScreens (BUILD/Samples/TouchGameScreens): its probes' "screens: "
#     lines are expected-screens.txt's; frames 30 and 45 show the rows before and after one went, frame 12
#     the items view fading in at the alpha the probe logged, frame 220 the timer's digit sprites as the
#     probe logged them; the typewriter's logged reveals are each a step's due time apart (at most a frame
#     later), and the key-value file's save wrote nothing on the player's platform.
#   main, the main screen (BUILD/Samples/TouchGameMain) on a summer morning (2025-06-20T10:00:00), a new
#     player in English, tapped by Samples/TouchGame/session.txt: its probe's "main: " lines are
#     expected-main.txt's (five coins from the tap target, none while it is not armed; item 1 bought,
#     item 2 refused for want of coins, item 1 used to show variant 1; information 0 and back twice; the
#     bonus, due 1 h 30 min after the load's 08:00:00, made available by the start tween's check, taken
#     at frame 760, and its pop-up holding the input; the clock; the character's lines in the balloon),
#     its store expected-prefs-main.txt. From a
#     copy of that store: at 11:30:20 the check (about 1 s after the load) comes before 11:30:25, the bonus
#     is not ready; at 11:30:25 it is available; at 2025-06-19T12:00:00 (the clock put back) it is not
#     ready and the load time is stored as the bonus time; 15:07 shows "PM" "15:07", 09:05 "AM" "9:05";
#     each of these runs opens item 1's use pop-up. Frames 100 and 120 show the coin bar pulsing and back
#     at rest, 100 and 400 the coin label's digit as FreeType renders it, 400 the message pop-up, 700
#     variant 1's backdrop and 775 the fade overlay at the alpha the probe logged. Its sound holds the tones
#     of expected-tones-main.txt (the taps, the purchase's voice, the bonus pop-up's line) over the music,
#     and the character's voices of expected-voices-main.txt.
#     From frame 920 the menu opens the settings (the menu's clicks, one tone while the input is free and
#     another while the menu holds it): the sound-effect volume set to 0.5, the music's to 0.3
#     (the music at 0.3 x 0.4) and 0.8 (at its cap again), both stored; the panel closed at once. From
#     1170 a tap (its tone at 0.5 x 0.5), the offer client's lines ("offers: ..."): connected, "Free coins"
#     shows the content, silent until the video completes (five coins, 8) and again until it fails. From
#     1500 two fingers pinch the main camera from size 5.8 to 4.16 and pan it inside its start view;
#     "Reset view" puts it back. The bonus bar fills over the start's first second (three quarters at
#     0.5 s) as a legacy clip animates its fill driver; the hint arrow's tween ends 135 right of the tap
#     target at y -576. The whole game (the main screen) plays again the languages of C (and Japanese at
#     B's midday), the tampered stores of D and the store cut short of E: its character's first line in
#     the language, the stores put right with one warning each, the store cut short moved aside; started
#     at 600 x 1000, it asks for its 750 x 1334 as it shows.
# Usage: Samples/check-touchgame.sh BUILD-FOLDER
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
check="$build/Samples/orvel-sample-check"
expected=Samples/TouchGame

fail() {
  echo "check-touchgame: $*" >&2
  cat "$work/log" "$work/out" >&2 2>/dev/null || true
  exit 1
}

# play BUNDLE DOCUMENTS ERRORS LOCAL-TIME [VARIABLE=VALUE...] [-- PLAYER-OPTIONS...]: plays the bundle with
# the documents folder, the local time and the language variables given (none of the caller's), expecting
# ERRORS logged errors; for at most 1000 frames, by which the sample must have quit, or for $frames when
# set otherwise; at the screen size $size.
frames=1000
size=750x1334
play() {
  bundle=$1 documents=$2 errors=$3 time=$4
  shift 4
  variables=""
  while [ $# -gt 0 ] && [ "$1" != -- ]; do
    variables="$variables $1"
    shift
  done
  [ $# -eq 0 ] || shift
  mkdir -p "$documents"
  # shellcheck disable=SC2086 # the variables are words without spaces
  env -u LANGUAGE -u LC_ALL -u LC_MESSAGES -u LANG TZ=UTC ORVEL_DOCUMENTS_DIR="$documents" $variables \
    "$build/Tools/orvel-player" "$bundle" --headless --size "$size" --deterministic --random-seed 1 \
    --local-time "$time" --frames "$frames" --log "$work/log" "$@" >"$work/out" || fail "the player failed in $run"
  [ "$frames" != 1000 ] || ! grep -qx "frames: 1000" "$work/out" || fail "the sample did not quit by itself in $run"
  for line in "log errors: $errors" "objects left: 0"; do
    grep -qxF "$line" "$work/out" || fail "expected \"$line\" in the summary of $run"
  done
}

# expect_lines PREFIX FILE: the log's lines of the prefix are the file's, in order and alone.
expect_lines() {
  grep "^$1" "$work/log" >"$work/lines" || true
  diff -u "$2" "$work/lines" >"$work/diff" || fail "the lines of $run are not $2: $(cat "$work/diff")"
}

# expect_store DOCUMENTS FILE: the store the run left reads back as the file says.
expect_store() {
  "$check" --read-prefs "$1/PlayerPrefs" >"$work/store" 2>"$work/store-error" ||
    fail "the store of $run does not read back: $(cat "$work/store-error")"
  diff -u "$2" "$work/store" >"$work/diff" || fail "the store of $run is not $2: $(cat "$work/diff")"
}

game="$build/Samples/TouchGame"

# colour_of KEY SPRITE: a sprite's colour or borderColour in content.toml as R,G,B.
colour_of() {
  awk -v key="$1" -v want="$2" '/^name = /{ gsub(/"/, "", $3); name = $3 }
    $1 == key && name == want { gsub(/[][,]/, " "); print $3 "," $4 "," $5 }' "$expected/Content/content.toml"
}
# The UI is one virtual pixel a screen pixel, its origin at the centre (375, 667): the banner's middle is
# (375, 187), 160 left of it its 6-pixel border, the sparkle's middle (615, 187). The title's top-left
# corner is (175, 47); its first letter ends before the second begins: 18 pixels on for "A", 26 for a
# kana, at 24 pixels a size.
background=26,31,41
# check_frames FONT CODE RIGHT: the banner and the sparkle's first sprite in frame 20, the sparkle's next six
# steps in the frames the probe logged them (its first line is the reveal's frame, drawn before the
# animation starts), and the title's first letter, within the title's corner and RIGHT.
sparkle_frames=$(sed -n 's/^game: sparkle \(sparkle_[0-6]\) at frame \([0-9]*\),.*/\2 \1/p' \
  "$expected/expected-A.txt" | sed -n 2,7p)
pixel_frames=$(echo "$sparkle_frames" | cut -d' ' -f1 | paste -sd, -)
check_frames() {
  frame="$work/png/frame-00020.png"
  "$check" --pixels "$frame" "375,187=$(colour_of colour title)" "217,187=$(colour_of borderColour title)" \
    "10,10=$background" "615,187=$(colour_of colour sparkle_0)" >"$work/pixels" 2>&1 ||
    fail "the banner or the sparkle in frame 20 of $run: $(cat "$work/pixels")"
  echo "$sparkle_frames" | while read -r number sprite; do
    "$check" --pixels "$work/png/frame-$(printf %05d "$number").png" "615,187=$(colour_of colour "$sprite")" \
      >"$work/pixels" 2>&1 || fail "the sparkle's $sprite in frame $number of $run: $(cat "$work/pixels")"
  done
  "$check" --glyph "$frame" "$1" "$2" 24 "173,43,$3,77" 255,255,255 "$background" >"$work/glyph" 2>&1 ||
    fail "the title's first letter in $run is not FreeType's: $(cat "$work/glyph")"
}
font=$(sed -n 's/^source = "\(.*DejaVuSans.ttf\)"$/\1/p' "$build/Samples/TouchGameAssets/TouchGame.toml")
cjk_font=$(sed -n 's/^source = "\(.*DroidSansFallbackFull.ttf\)"$/\1/p' "$build/Samples/TouchGameAssets/TouchGame.toml")
{ [ -f "$font" ] && [ -f "$cjk_font" ]; } || fail "no font files in the configured manifest"

run=A
play "$game" "$work/a" 0 2025-06-20T08:00:00 LANG=en_US.UTF-8 -- --png-dir "$work/png" \
  --png-frames "20,60,$pixel_frames" --audio-wav "$work/a.wav"
expect_lines "game: " "$expected/expected-A.txt"
expect_store "$work/a" "$expected/expected-prefs-A.txt"
check_frames "$font" 65 193
# The character in frame 60 against the character worked out without the library, from the values the
# probe logged as drawn in it.
character=$(sed -n 's/^source = "\(.*character.toml\)"$/\1/p' "$build/Samples/TouchGameAssets/TouchGame.toml")
"$check" --character-model-pixels "$build/Samples/TouchGameAssets/TouchGame.toml" "$character" \
  "$work/png/frame-00060.png" "$work/log" >"$work/pixels" 2>&1 ||
  fail "frame 60 of $run is not the character: $(cat "$work/pixels")"
for kind in centroids inside "beside the silhouette"; do
  tail -1 "$work/pixels" | grep -q " $kind [1-9]" || fail "frame 60 of $run: no pixels checked for $kind"
done
"$check" --audio-scripted touchgame "$work/a.wav" >"$work/audio" 2>&1 ||
  fail "the start-up tone and the music of $run: $(cat "$work/audio")"

run=B
rm -rf "$work/png"
play "$game" "$work/a" 0 2025-10-01T12:00:00 LANG=ja_JP.UTF-8 -- --png-dir "$work/png" --png-frames "20,$pixel_frames"
expect_lines "game: " "$expected/expected-B.txt"
# The first kana, from the fallback face.
check_frames "$cjk_font" 0x3042 201

run=C
play "$game" "$work/c-chinese" 0 2025-06-20T08:00:00 LANGUAGE=zh-Hant LANG=en_US.UTF-8
expect_lines "game: " "$expected/expected-C-chinese.txt"
play "$game" "$work/c-korean" 0 2025-06-20T08:00:00 LANG=ko_KR.UTF-8
expect_lines "game: " "$expected/expected-C-korean.txt"

# A store's values the game cannot use are put right at load, one warning each.
run=D
mkdir -p "$work/d"
"$check" --write-prefs "$work/d/PlayerPrefs" "$expected/tampered-D.txt" || fail "cannot write the tampered store"
play "$game" "$work/d" 0 2025-06-20T08:00:00 LANG=en_US.UTF-8
expect_lines '\(game: \|The stored \)' "$expected/expected-D.txt"
expect_store "$work/d" "$expected/expected-prefs-D.txt"
run="D, a bonus time in the future"
mkdir -p "$work/d-future"
"$check" --write-prefs "$work/d-future/PlayerPrefs" "$expected/tampered-D-future.txt" ||
  fail "cannot write the tampered store"
play "$game" "$work/d-future" 0 2025-06-20T08:00:00 LANG=en_US.UTF-8
expect_lines '\(game: \|The stored \)' "$expected/expected-D-future.txt"

# A store cut short is moved aside whole, with one error naming it, and the game starts a new player.
run=E
mkdir -p "$work/e"
"$check" --write-prefs "$work/e/whole" "$expected/expected-prefs-A.txt" || fail "cannot write the store"
head -c 100 "$work/e/whole" >"$work/e/PlayerPrefs"
play "$game" "$work/e" 1 2025-06-20T08:00:00 LANG=en_US.UTF-8
grep -qF "Player preferences \"$work/e/PlayerPrefs\" were refused because it was cut short; the file was moved to \"$work/e/PlayerPrefs.corrupt\"" "$work/log" ||
  fail "no error names the store cut short and where it went"
head -c 100 "$work/e/whole" | cmp -s - "$work/e/PlayerPrefs.corrupt" || fail "the store cut short was not kept whole"
expect_lines "game: " "$expected/expected-A.txt"
expect_store "$work/e" "$expected/expected-prefs-A.txt"
# The screens session (game-screens): the second bundle, TouchGameScreens, whose probe drives the screen
# framework for 200 frames (then the screen tools until frame 380) and logs each view's states, rows, lookups and the rectangle of the first
# "Button" (the items view's template row's, by the rules of the object tools: the screen point of its
# centre (375 + 200, 667 - 200) less half its collider's 80 x 40).
# Frames: at 30 the five visible rows' sprites (item_0) down the screen 60 apart from Row_0's centre
# (375, 667 - (200 - 60)), the sixth row's place empty, row 2's button (item_1) 200 right of its sprite;
# at 45, after row 2 went, row 3 where row 2 was and row 4's old place empty; at 12, Row_0's sprite under
# the view's scale and move of that frame, blended over the background at the alpha the probe logged.
# At 220 the timer's digits, at 270 the text boxes' clip edges. After frame 370, the text box paged to its end,
# the game clock stops (time scale 0): the mover stands while real time runs on.
run=screens
rm -rf "$work/png"
play "$build/Samples/TouchGameScreens" "$work/screens" 0 2025-06-20T08:00:00 LANG=en_US.UTF-8 -- \
  --png-dir "$work/png" --png-frames 12,30,45,220,270 --time-scale-after 370=0
grep -qx "frames: 380" "$work/out" || fail "the screens session did not quit at frame 380"
expect_lines "screens: " "$expected/expected-screens.txt"
row=$(colour_of colour item_0)
button=$(colour_of colour item_1)
"$check" --pixels "$work/png/frame-00030.png" "375,527=$row" "375,587=$row" "375,647=$row" "375,707=$row" \
  "375,767=$row" "375,827=$background" "575,647=$button" >"$work/pixels" 2>&1 ||
  fail "the rows in frame 30 of $run: $(cat "$work/pixels")"
"$check" --pixels "$work/png/frame-00045.png" "375,647=$row" "375,707=$row" "375,767=$background" \
  >"$work/pixels" 2>&1 || fail "the rows in frame 45 of $run: $(cat "$work/pixels")"
blended=$(sed -n 's/^screens: frame 12: y \([-0-9.]*\) scale \([0-9.]*\) alpha \([0-9.]*\)$/\1 \2 \3/p' \
  "$expected/expected-screens.txt" | awk -v row="$row" -v back="$background" '{
    split(row, c, ","); split(back, b, ",")
    printf "375,%d=", 667 - (140 * $2 + $1) + 0.5
    for (i = 1; i <= 3; ++i) printf "%d%s", b[i] + (c[i] - b[i]) * $3 + 0.5, i < 3 ? "," : "\n"
  }')
[ -n "$blended" ] || fail "no alpha of frame 12 in expected-screens.txt"
"$check" --pixels "$work/png/frame-00012.png" "$blended" >"$work/pixels" 2>&1 ||
  fail "the items view fading in, frame 12 of $run: $(cat "$work/pixels")"
# The timer at (40, 100) under a layer root at the centre: slot i's 20 x 32 digit at (375 + 40 + 24 i, 767),
# each in its sprite's colour, a hidden one the background.
digits=$(sed -n 's/^screens: frame 220: .* timer \(.*\)$/\1/p' "$expected/expected-screens.txt")
[ -n "$digits" ] || fail "no timer slots of frame 220 in expected-screens.txt"
points="" slot=0
for sprite in $digits; do
  case $sprite in
  -*) colour=$background ;;
  *) colour=$(colour_of colour "$sprite") ;;
  esac
  points="$points $((415 + 24 * slot)),767=$colour"
  slot=$((slot + 1))
done
# shellcheck disable=SC2086 # one argument a point
"$check" --pixels "$work/png/frame-00220.png" $points >"$work/pixels" 2>&1 ||
  fail "the timer's digits in frame 220 of $run: $(cat "$work/pixels")"
# The text boxes clip their labels at frame 270 (white text, 20 a line): the paged box, 300 x 60 with its top
# left at (75, 967), shows its first three lines, the third's "h" at (92, 1016), and cuts the fourth off at its
# bottom edge, where the "f" of "four" would be at (78, 1036); the marquee, 300 wide from x = 75, shows "The
# mar" up to its right edge, the "r" at (367, 1126), and cuts off the "q" beyond it at (385, 1130).
"$check" --pixels "$work/png/frame-00270.png" "92,1016=255,255,255" "78,1036=$background" \
  "367,1126=255,255,255" "385,1130=$background" >"$work/pixels" 2>&1 ||
  fail "the text boxes' clip edges in frame 270 of $run: $(cat "$work/pixels")"
# Ten characters a second: a step 0.1 s after the one before, 0.4 s after a full stop or an exclamation mark,
# and never more than a frame (1/30 s) late.
sed -n 's/^screens: frame [0-9]*, unscaled \([0-9.]*\): typed "\(.*\)"$/\1 \2/p' "$expected/expected-screens.txt" |
  awk '{ time = $1; text = substr($0, length($1) + 2)
    if (NR > 1) { due = (last ~ /[.!?]$/) ? 0.4 : 0.1
      if (time - previous < due - 1e-4 || time - previous > due + 1 / 30 + 1e-3) { print "step " NR ": " time - previous; bad = 1 } }
    previous = time; last = text } END { exit bad || NR != 9 }' >"$work/reveals" ||
  fail "the typewriter's reveals in expected-screens.txt are not a step's due time apart: $(cat "$work/reveals")"
[ ! -e "$work/screens/Tuning.txt" ] || fail "the key-value file was written on the player's platform"
# The main screen, tapped by its session; then its bonus and clock from copies of the store it left.
run=main
main="$build/Samples/TouchGameMain"
rm -rf "$work/png"
# The frame 0.5 s into the bonus bar's clip, where its probe logs the fill 0.75.
fill_frame=$(sed -n 's/^main: frame \([0-9]*\): BonusFill fill 0\.750$/\1/p' "$expected/expected-main.txt")
[ -n "$fill_frame" ] || fail "no fill 0.75 of BonusFill in expected-main.txt"
frames=1600
play "$main" "$work/main" 0 2025-06-20T10:00:00 LANG=en_US.UTF-8 -- --input "$expected/session.txt" \
  --png-dir "$work/png" --png-frames "$fill_frame,100,120,400,700,775,1000,1368,1388,1530,1580" --audio-wav "$work/main.wav"
frames=1000
grep -qx "frames: 1600" "$work/out" || fail "the main screen did not quit at frame 1600"
expect_lines '\(main: \|offers: \)' "$expected/expected-main.txt"
expect_store "$work/main" "$expected/expected-prefs-main.txt"
# Every tone of expected-tones-main.txt, and none else of the content's tones, at its amplitude x volume in
# each frame's samples.
"$check" --tones "$work/main.wav" "$expected/Content/content.toml" "$expected/expected-tones-main.txt" \
  >"$work/tones" 2>&1 || fail "the tones of $run: $(cat "$work/tones")"
# The character's voices (its sine tones, character-voices.toml) at the controller's sources' volume: the
# tap at 1170, after the sound-effect slider went to 50 %, sounds its reaction at half.
"$check" --tones "$work/main.wav" "$expected/character-voices.toml" "$expected/expected-voices-main.txt" \
  >"$work/tones" 2>&1 || fail "the character's voices of $run: $(cat "$work/tones")"
# The coin bar's left end is 40 left of the centre and 127 from the top; at rest 200 wide, it pulses towards
# 300 and back in 0.5 s from the first coin (frame 92): 250 from its left end it is drawn at frame 100, and
# at frame 120 the picture behind the character is.
picture=$(colour_of colour picture)
"$check" --pixels "$work/png/frame-00100.png" "585,127=$(colour_of colour bar)" >"$work/pixels" 2>&1 ||
  fail "the coin bar's pulse in frame 100 of $run: $(cat "$work/pixels")"
"$check" --pixels "$work/png/frame-00120.png" "585,127=$picture" >"$work/pixels" 2>&1 ||
  fail "the coin bar back at rest in frame 120 of $run: $(cat "$work/pixels")"
# The same pulse from the video's five coins (frame 1360): drawn at 1368, at rest at 1388.
"$check" --pixels "$work/png/frame-01368.png" "585,127=$(colour_of colour bar)" >"$work/pixels" 2>&1 ||
  fail "the coin bar's pulse in frame 1368 of $run: $(cat "$work/pixels")"
"$check" --pixels "$work/png/frame-01388.png" "585,127=$picture" >"$work/pixels" 2>&1 ||
  fail "the coin bar back at rest in frame 1388 of $run: $(cat "$work/pixels")"
# The coin label's digit (its centre at (175, 80)) as FreeType renders DejaVu Sans at 24 over the picture:
# "1" at frame 100, "2" at frame 400, after the purchase.
"$check" --glyph "$work/png/frame-00100.png" "$font" 49 24 160,64,190,96 255,255,255 "$picture" \
  >"$work/glyph" 2>&1 || fail "the coin label's 1 in frame 100 of $run: $(cat "$work/glyph")"
"$check" --glyph "$work/png/frame-00400.png" "$font" 50 24 160,64,190,96 255,255,255 "$picture" \
  >"$work/glyph" 2>&1 || fail "the coin label's 2 in frame 400 of $run: $(cat "$work/glyph")"
# The purchase's message pop-up (460 x 260, its centre 150 below the screen's) at frame 400; variant 1's
# backdrop (600 x 200, 300 above the centre) left of the information list at frame 700; the bonus fade's
# overlay over the picture at frame 775, black at the alpha the probe logged.
"$check" --pixels "$work/png/frame-00400.png" "160,700=$(colour_of colour message)" >"$work/pixels" 2>&1 ||
  fail "the message pop-up in frame 400 of $run: $(cat "$work/pixels")"
"$check" --pixels "$work/png/frame-00700.png" "100,420=$(colour_of colour backdrop)" >"$work/pixels" 2>&1 ||
  fail "variant 1's backdrop in frame 700 of $run: $(cat "$work/pixels")"
faded=$(sed -n 's/^main: frame 775: fade alpha \([0-9.]*\)$/\1/p' "$expected/expected-main.txt" | awk -v back="$picture" '{
    split(back, b, ",")
    for (i = 1; i <= 3; ++i) printf "%d%s", b[i] * (1 - $1) + 0.5, i < 3 ? "," : "\n"
  }')
[ -n "$faded" ] || fail "no fade alpha of frame 775 in expected-main.txt"
"$check" --pixels "$work/png/frame-00775.png" "40,1050=$faded" >"$work/pixels" 2>&1 ||
  fail "the fade overlay in frame 775 of $run: $(cat "$work/pixels")"
# The bonus bar, 300 wide from (225, 800), filled to 75 % (x 450) 0.5 s into its clip: its colour left of
# that, the picture right of it under the start's fade overlay at the alpha the probe logged.
faded_picture=$(sed -n "s/^main: frame $fill_frame: fade alpha \([0-9.]*\)\$/\1/p" "$expected/expected-main.txt" |
  awk -v back="$picture" '{
    split(back, b, ",")
    for (i = 1; i <= 3; ++i) printf "%d%s", b[i] * (1 - $1) + 0.5, i < 3 ? "," : "\n"
  }')
[ -n "$faded_picture" ] || fail "no fade alpha of frame $fill_frame in expected-main.txt"
"$check" --pixels "$work/png/frame-$(printf %05d "$fill_frame").png" "228,800=$(colour_of colour bar)" \
  "446,800=$(colour_of colour bar)" "454,800=$faded_picture" "522,800=$faded_picture" >"$work/pixels" 2>&1 ||
  fail "BonusFill at 0.5 s in frame $fill_frame of $run: $(cat "$work/pixels")"
# Frame 1000, the settings open: the sound-effect slider's fill (400 wide from (175, 560)) drawn to its
# middle at 0.5, its thumb (12 x 40) standing there, the picture past the fill's end; the music slider
# (y 700) full, its thumb at its right end. Frame 1580, the view reset and the settings closed: the picture
# at the start view's edges and where the sliders were, the bonus bar full, the hint arrow at rest at
# (510, 1243) and "Reset view" at (680, 320).
bar=$(colour_of colour bar)
white=$(colour_of colour marker)
"$check" --pixels "$work/png/frame-01000.png" "200,560=$bar" "365,560=$bar" "375,577=$white" "520,560=$picture" \
  "560,700=$bar" "575,700=$white" >"$work/pixels" 2>&1 ||
  fail "the sliders in frame 1000 of $run: $(cat "$work/pixels")"
"$check" --pixels "$work/png/frame-01580.png" "10,700=$picture" "740,700=$picture" "200,560=$picture" \
  "560,700=$picture" "500,800=$bar" "510,1243=$white" "680,320=$(colour_of colour button)" >"$work/pixels" 2>&1 ||
  fail "frame 1580 of $run: $(cat "$work/pixels")"
# The character in frame 1530, zoomed to 4.16 and panned, and in 1580, the view reset, as the character
# model reference draws it through the main camera where the probe logged it, with the values the probe
# logged as drawn, over the picture; variant 1's backdrop (600 x 200 about (375, 367)) covers its head.
for number in 1530 1580; do
  "$check" --character-model-pixels "$build/Samples/TouchGameAssets/Main.toml" \
    "$build/Samples/CharacterModelAssets/character.toml" "$work/png/frame-0$number.png" "$work/log" \
    75,267,675,467 >"$work/pixels" 2>&1 || fail "the character in frame $number of $run: $(cat "$work/pixels")"
done
# play_main_from_store NAME LOCAL-TIME LINE...: the main screen from a copy of the session's store logs each
# line given in its first 70 frames.
play_main_from_store() {
  run="main, $2"
  rm -rf "$work/$1"
  cp -R "$work/main" "$work/$1"
  frames=70
  play "$main" "$work/$1" 0 "$2" LANG=en_US.UTF-8 -- --input "$work/item-1.txt"
  frames=1000
  time=$2
  shift 2
  for line in "$@"; do
    grep -qxF "$line" "$work/log" || fail "no \"$line\" in the log of the main screen at $time"
  done
}
# Each run taps item 1, which the store holds unlocked: the use pop-up opens.
printf '60 touch 0 down 135 1250\n62 touch 0 up 135 1250\n' >"$work/item-1.txt"
play_main_from_store bonus-early 2025-06-20T11:30:20 "main: frame 32: BonusNotReady shown" \
  "main: frame 1: settings coins 8 variant 1 items 1 1 0 0 0 0 0 0 0 bonus time 2025-06-20T10:00:25" \
  "main: frame 17: Variant1 shown" "main: frame 62: UsePopup shown"
! grep -q "BonusButton shown" "$work/log" || fail "the bonus was offered before it was due"
play_main_from_store bonus-due 2025-06-20T11:30:25 "main: frame 32: BonusButton shown"
play_main_from_store clock-back 2025-06-19T12:00:00 "main: frame 32: BonusNotReady shown" \
  "main: frame 1: settings coins 8 variant 1 items 1 1 0 0 0 0 0 0 0 bonus time 2025-06-19T12:00:00"
"$check" --read-prefs "$work/clock-back/PlayerPrefs" | grep -qxF "s bonusTime 2025-06-19T12:00:00" ||
  fail "the bonus time put back is not stored"
# A second run on the session's store taps the target (its tone at the stored 0.5 x the kit's 0.5, coin 9),
# then opens the menu and its settings (their clicks, normal then paused, at 0.5 x 0.5): the stored
# volumes, the sliders showing them once the panel is open, and the music at its cap (0.5 x 0.4) from the
# first sample.
run="main, its settings from the store"
rm -rf "$work/second"
cp -R "$work/main" "$work/second"
printf '%s\n' '60 touch 0 down 375 1000' '62 touch 0 up 375 1000' '70 touch 0 down 70 80' '72 touch 0 up 70 80' \
  '80 touch 0 down 375 300' '82 touch 0 up 375 300' >"$work/settings.txt"
frames=110
play "$main" "$work/second" 0 2025-06-20T11:30:20 LANG=en_US.UTF-8 -- --input "$work/settings.txt" \
  --audio-wav "$work/second.wav"
frames=1000
for line in "main: frame 1: volumes se 0.50 bgm 0.80" "main: frame 62: settings coins 9 variant 1 items 1 1 0 0 0 0 0 0 0 bonus time 2025-06-20T10:00:25" \
  "main: frame 90: settings panel open" \
  "main: frame 91: sliders se 0.50 bgm 0.80"; do
  grep -qxF "$line" "$work/log" || fail "no \"$line\" in the log of $run"
done
printf 'loop GameMusic 0.5\n61 tap 0.25\n71 click 0.25\n81 click_paused 0.25\n' >"$work/second-tones.txt"
"$check" --tones "$work/second.wav" "$expected/Content/content.toml" "$work/second-tones.txt" >"$work/tones" 2>&1 ||
  fail "the music of $run: $(cat "$work/tones")"
play_main_from_store afternoon 2025-06-21T15:07:00 "main: frame 18: clock PM 15:07"
play_main_from_store morning 2025-06-21T09:05:00 "main: frame 18: clock AM 9:05"
# play_whole NAME ERRORS LOCAL-TIME VARIABLE=VALUE... -- LINE...: the whole game (the main screen) for 70
# frames with the documents folder NAME (a store put there first is loaded) logs each line given.
play_whole() {
  run="the whole game, $1"
  documents="$work/$1" errors=$2 time=$3
  shift 3
  variables=""
  while [ "$1" != -- ]; do
    variables="$variables $1"
    shift
  done
  shift
  frames=70
  # shellcheck disable=SC2086 # the variables are words without spaces
  play "$main" "$documents" "$errors" "$time" $variables
  frames=1000
  for line in "$@"; do
    grep -qxF "$line" "$work/log" || fail "no \"$line\" in the log of $run"
  done
}
new_player="settings coins 0 variant 0 items 1 0 0 0 0 0 0 0 0 bonus time"
# The languages: the character's first line in the language's texts, the clock at the local time.
play_whole japanese 0 2025-10-01T12:00:00 LANG=ja_JP.UTF-8 -- "main: frame 18: balloon こんにちは!はじめまして" \
  "main: frame 18: clock PM 12:00" "main: frame 1: $new_player 2025-10-01T10:00:00"
play_whole chinese 0 2025-06-20T08:00:00 LANGUAGE=zh-Hant LANG=en_US.UTF-8 -- "main: frame 18: balloon 你好!初次见面"
# Started at another size, the game asks for its portrait 750 x 1334 as it shows.
size=600x1000
play_whole korean 0 2025-06-20T08:00:00 LANG=ko_KR.UTF-8 -- "main: frame 18: balloon Hello! Nice to meet you" \
  "main: frame 1: screen 600 x 1000 full screen" "main: frame 18: screen 750 x 1334 full screen"
size=750x1334
# The tampered stores, put right at load with one warning each.
mkdir -p "$work/whole-d" "$work/whole-d-future"
"$check" --write-prefs "$work/whole-d/PlayerPrefs" "$expected/tampered-D.txt" || fail "cannot write the tampered store"
play_whole whole-d 0 2025-06-20T08:00:00 LANG=en_US.UTF-8 -- "The stored variant 42 is no item; it is now 0" \
  "The stored seVolume 7.500000 is not a volume; it is now 1.000000" \
  "The stored bgmVolume -1.000000 is not a volume; it is now 0.000000" \
  "main: frame 1: $new_player 0001-01-01T00:00:00" "main: frame 1: volumes se 1.00 bgm 0.00"
expect_store "$work/whole-d" "$expected/expected-prefs-D.txt"
"$check" --write-prefs "$work/whole-d-future/PlayerPrefs" "$expected/tampered-D-future.txt" ||
  fail "cannot write the tampered store"
play_whole whole-d-future 0 2025-06-20T08:00:00 LANG=en_US.UTF-8 -- \
  "The stored bonus time 2030-01-01T00:00:00 lies in the future; it is now the load time" \
  "main: frame 1: $new_player 2025-06-20T08:00:00"
# The store cut short: moved aside whole with one error naming it; a new player.
mkdir -p "$work/whole-e"
"$check" --write-prefs "$work/whole-e/whole" "$expected/expected-prefs-A.txt" || fail "cannot write the store"
head -c 100 "$work/whole-e/whole" >"$work/whole-e/PlayerPrefs"
play_whole whole-e 1 2025-06-20T08:00:00 LANG=en_US.UTF-8 -- "main: frame 1: $new_player 2025-06-20T06:00:00" \
  "Player preferences \"$work/whole-e/PlayerPrefs\" were refused because it was cut short; the file was moved to \"$work/whole-e/PlayerPrefs.corrupt\" and the defaults are used"
head -c 100 "$work/whole-e/whole" | cmp -s - "$work/whole-e/PlayerPrefs.corrupt" ||
  fail "the store cut short was not kept whole"
expect_store "$work/whole-e" "$expected/expected-prefs-A.txt"
echo "check-touchgame: the main screen's session, bonus and clock as expected"
echo "check-touchgame: the languages and the tampered and damaged stores on the whole game as expected"
echo "check-touchgame: the screens session as expected"
echo "check-touchgame: runs A to E as expected"
