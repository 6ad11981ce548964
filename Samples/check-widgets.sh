#!/bin/sh
# Installs the SDK of a build folder into the scratch prefix BUILD/widgets-sdk,
# builds the widget sample (Samples/Widgets, linking the widget kit the SDK
# ships) out of tree against it in BUILD/widgets, and plays its bundle with
# the installed player headless on a virtual clock at 1136x640 and at
# 640x1136, each on OpenGL ES 3 and 2. Each run must quit by itself from the
# last scene with no logged error and no object left, and the lines its
# LayoutProbe logs ("probe: ...") must be those of
# Samples/Widgets/expected-1136.txt and expected-640.txt, in that order and
# no others. At 1136x640 the runs play the menu scene's touch session
# (Samples/Widgets/input.txt), whose event log ("events: ...") must be
# Samples/Widgets/expected-events.txt line by line. Every run starts with
# empty preferences (its own ORVEL_DOCUMENTS_DIR) and the form scene's lines
# ("form: ...", the fields' typed by the same session, the other sizes
# without them) must be Samples/Widgets/expected-form.txt. A second run over
# the first run's preferences (1136x640, OpenGL ES 3, no session) must start
# as Samples/Widgets/expected-form-again.txt says: the name typed in the
# field and the language chosen kept. The form's frames 169 and 189 at
# 1136x640 must show the fields' typed texts, the PIN's masks and the name's
# caret as orvel-sample-check --widgets works them out for those values
# (--pixels looks at the caret's two columns). The controls scene's session
# log ("controls: ...") must be Samples/Widgets/expected-controls.txt and the
# run's audio output (--audio-wav) must hold the button's click once, at the
# kit's volume squared (orvel-sample-check --audio-scripted click); its
# disabled button must show its grey over its sprite from its second frame
# (--widgets told that colour with --color). The lists scene's session log
# ("lists: ...": the sliders' values, the list's drag, momentum and stop, the
# items' clicks, the colour list's layout and pick, the language's change)
# must be Samples/Widgets/expected-lists.txt (the other sizes: its frames 0
# and 1), and its frame 2 must show the volume's half fill, its thumb and the
# list's items under the soft edges as --widgets works them out, and frame
# 464 the colour list open as --widgets lays it out from its fields
# (--open), the highlight on "Red". The second
# run must start the controls with the first run's Hard on
# (expected-controls-again.txt) and the lists with its colour Blue and the
# slider at the kit's volume (expected-lists-again.txt). The drag scene's
# log ("drag: ...": where the carried items went and how the grid laid them
# out) must be Samples/Widgets/expected-drag.txt, and its frame 2 show its
# grid and slot as --widgets works them out. The inventory scene's log
# ("inventory: ...": the storage, the equipment, the item in hand and the
# stats of what is equipped) must be Samples/Widgets/expected-inventory.txt,
# and the audio output must hold the error sound of the refused item (and
# nothing else since the click but the Return key's click:
# orvel-sample-check --audio-scripted refused).
# Frames 2 and 40, the picture screen's, must show every image
# widget, fill and clip and every bitmap-font label's glyphs as BUILD's
# orvel-sample-check --widgets works them out from the configured manifest
# and the atlas records of the bundle's dump, and the engine-font label's
# "E" must be FreeType's (--glyph); the same frame against the manifest with
# a colour code changed or a label moved by a pixel must fail. The last
# frame drawn, the last scene's, is the grey the kit's new camera clears to. On the Metal device (which draws nothing) the
# graphics log's frame 2 must hold the picture screen's draws: one per run of
# widgets sharing a texture in each panel, and frame 20, when the probe
# recolours one widget, must upload only its call's vertices.
# The prefix and the game's build are removed when the check passes and kept
# for a look when it fails.
# Usage: Samples/check-widgets.sh BUILD-FOLDER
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
sdk="$build/widgets-sdk"
game="$build/widgets"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "check-widgets: $*" >&2
  cat "$work/log" "$work/out" >&2 2>/dev/null || true
  exit 1
}

rm -rf "$sdk" "$game"
cmake --install "$build" --prefix "$sdk" >"$work/install" 2>&1 || fail "the SDK did not install: $(cat "$work/install")"
cmake -S Samples/Widgets -B "$game" -G Ninja -DCMAKE_PREFIX_PATH="$sdk" >"$work/configure" 2>&1 ||
  fail "the sample did not configure: $(cat "$work/configure")"
cmake --build "$game" >"$work/build" 2>&1 || fail "the sample did not build: $(cat "$work/build")"
# The atlas sprites' records as the bundle stores them, for the frame check.
for file in "$game"/Data/Widgets/Data/*; do
  [ -f "$file" ] || continue
  "$sdk/bin/orvel-data" dump "$file" 2>/dev/null || true
done >"$work/atlas.txt"
grep -q 'sprites (UISpriteData)' "$work/atlas.txt" || fail "no atlas records in the bundle's dump"
font=$(sed -n 's/^source = "\(.*DejaVuSans.ttf\)"$/\1/p' "$game/Widgets.toml" | head -1)
[ -f "$font" ] || fail "no font file in the configured manifest"

for size in 1136x640 640x1136; do
  for level in 3 2; do
    at="$size on OpenGL ES $level"
    expected="Samples/Widgets/expected-${size%%x*}.txt"
    # The session's points are the landscape screen's.
    set --
    [ "$size" != 1136x640 ] || set -- --input Samples/Widgets/input.txt --audio-wav "$work/audio.wav"
    # A first run: no language or field value kept from another; the second run below reuses the first's.
    documents="$work/documents-$size-$level"
    rm -rf "$documents" && mkdir "$documents"
    # The cap only stops a run that hangs: the probe quits from the last scene.
    ORVEL_DOCUMENTS_DIR="$documents" "$sdk/bin/orvel-player" "$game/Data/Widgets" --headless --deterministic \
      --frames 100000 --size "$size" --gles-api "$level" --png-dir "$work/png" --log "$work/log" "$@" >"$work/out" || fail "the player failed at $at"
    ! grep -qx "frames: 100000" "$work/out" || fail "the sample did not quit by itself at $at"
    for line in "log errors: 0" "objects left: 0"; do
      grep -qxF "$line" "$work/out" || fail "expected \"$line\" in the summary at $at"
    done
    grep '^probe: ' "$work/log" >"$work/probe" || true
    diff -u "$expected" "$work/probe" >"$work/diff" || fail "the layout at $at is not $expected: $(cat "$work/diff")"
    # Without the session nothing is typed: the fields' lines (": field ") are left out of both sides.
    grep '^form: ' "$work/log" >"$work/form" || true
    cp Samples/Widgets/expected-form.txt "$work/expected-form"
    if [ "$size" != 1136x640 ]; then
      grep -v ': field ' "$work/form" >"$work/form-texts" || true
      mv "$work/form-texts" "$work/form"
      grep -v ': field ' Samples/Widgets/expected-form.txt >"$work/expected-form" || true
    fi
    diff -u "$work/expected-form" "$work/form" >"$work/diff" ||
      fail "the form scene at $at is not Samples/Widgets/expected-form.txt: $(cat "$work/diff")"
    if [ "$size" = 1136x640 ]; then
      # Each session's lines carry its name: "events" is the touch session.
      for session in events controls lists drag inventory; do
        grep "^$session: " "$work/log" >"$work/$session" || true
        diff -u "Samples/Widgets/expected-$session.txt" "$work/$session" >"$work/diff" ||
          fail "the $session session at $at is not Samples/Widgets/expected-$session.txt: $(cat "$work/diff")"
      done
      "$build/Samples/orvel-sample-check" --audio-scripted click "$work/audio.wav" >"$work/click" 2>&1 ||
        fail "the button's click sound at $at: $(cat "$work/click")"
      # The inventory's shield dropped on the weapon slot: the slot's error sound, at the kit's volume.
      "$build/Samples/orvel-sample-check" --audio-scripted refused "$work/audio.wav" >"$work/click" 2>&1 ||
        fail "the inventory's error sound at $at: $(cat "$work/click")"
      # The disabled Quit from the controls scene's first frames (frame 232 is its 2): its button's grey
      # (0.5, 0.5, 0.5) over its sprite, and not the manifest's white.
      quit="--scene Assets/Scenes/Controls.scene --objects Quit"
      "$build/Samples/orvel-sample-check" --widgets "$game/Widgets.toml" "$work/png/frame-00232.png" "$work/atlas.txt" \
        $quit --color Quit=0.5,0.5,0.5 >"$work/widgets" 2>&1 || fail "the disabled Quit in frame 232 at $at: $(cat "$work/widgets")"
      ! "$build/Samples/orvel-sample-check" --widgets "$game/Widgets.toml" "$work/png/frame-00232.png" "$work/atlas.txt" \
        $quit >/dev/null 2>&1 || fail "the disabled Quit in frame 232 at $at shows the manifest's white"
      # The colour list open (frame 464, the lists scene's 113, its opening over): as the checker lays it
      # out from the list's fields above its trigger, the highlight on "Red", and not on "Green".
      "$build/Samples/orvel-sample-check" --widgets "$game/Widgets.toml" "$work/png/frame-00464.png" "$work/atlas.txt" \
        --scene Assets/Scenes/Lists.scene --objects "Colour,Colour Label" --open Colour=Red >"$work/widgets" 2>&1 ||
        fail "the open colour list in frame 464 at $at: $(cat "$work/widgets")"
      ! "$build/Samples/orvel-sample-check" --widgets "$game/Widgets.toml" "$work/png/frame-00464.png" "$work/atlas.txt" \
        --scene Assets/Scenes/Lists.scene --objects "Colour,Colour Label" --open Colour=Green >/dev/null 2>&1 ||
        fail "the open colour list in frame 464 at $at passes with the highlight on Green"
      # The form's fields as typed: frame 169 (the form's 20) shows the name with its caret after it and
      # the PIN field's default text, frame 189 (its 40) the name and the PIN's four masks.
      for shown in "169 --caret Name Field" "189 --field Pin Field=1234"; do
        frame=${shown%% *}
        option=${shown#* }
        "$build/Samples/orvel-sample-check" --widgets "$game/Widgets.toml" "$work/png/frame-00$frame.png" \
          "$work/atlas.txt" --scene Assets/Scenes/Form.scene --objects "Name Field,Pin Field" \
          --field "Name Field=John Smith" "${option%% *}" "${option#* }" >"$work/widgets" 2>&1 ||
          fail "the form's frame $frame at $at: $(cat "$work/widgets")"
      done
      # The caret: 2 x 16 pixels of 80% white over the background right after "John Smith", none around.
      "$build/Samples/orvel-sample-check" --pixels "$work/png/frame-00169.png" 553,112=214,217,219 \
        554,127=214,217,219 555,120=51,64,77 553,111=51,64,77 553,128=51,64,77 >"$work/pixels" 2>&1 ||
        fail "the name field's caret in frame 169 at $at: $(cat "$work/pixels")"
    fi
    # Without the session the lists, drag and inventory scenes log only how they start (their frames 0 and 1).
    for scene in lists drag inventory; do
      grep "^$scene: [01]: " "$work/log" >"$work/$scene" || true
      grep "^$scene: [01]: " "Samples/Widgets/expected-$scene.txt" >"$work/expected-$scene" || true
      diff -u "$work/expected-$scene" "$work/$scene" >"$work/diff" ||
        fail "the $scene scene at $at does not start as Samples/Widgets/expected-$scene.txt: $(cat "$work/diff")"
    done
    # The lists scene's frame 2 (frame 353): the volume's fill half drawn and its thumb at the track's
    # middle, the list's first three items under its window's soft edges (the third only by its top).
    "$build/Samples/orvel-sample-check" --widgets "$game/Widgets.toml" "$work/png/frame-00353.png" \
      "$work/atlas.txt" --scene Assets/Scenes/Lists.scene \
      --objects "Volume Track,Volume Fill,Volume Thumb,Item 1,Item 1 Label,Item 2,Item 2 Label,Item 3" \
      >"$work/widgets" 2>&1 || fail "the lists scene's frame 353 at $at: $(cat "$work/widgets")"
    # The drag scene's frame 2 (frame 514): the grid's three items and the slot.
    "$build/Samples/orvel-sample-check" --widgets "$game/Widgets.toml" "$work/png/frame-00514.png" \
      "$work/atlas.txt" --scene Assets/Scenes/Drag.scene >"$work/widgets" 2>&1 ||
      fail "the drag scene's frame 514 at $at: $(cat "$work/widgets")"
    for frame in 00002 00040; do
      "$build/Samples/orvel-sample-check" --widgets "$game/Widgets.toml" "$work/png/frame-$frame.png" \
        "$work/atlas.txt" >"$work/widgets" 2>&1 || fail "the picture screen's frame $frame at $at: $(cat "$work/widgets")"
    done
    width=${size%%x*}
    height=${size##*x}
    # The engine-font label's top-left corner is 100 right of and 120 below the centre; its "E" (at most
    # 13 wide) ends before the "n".
    left=$((width / 2 + 100))
    top=$((height / 2 + 120))
    "$build/Samples/orvel-sample-check" --glyph "$work/png/frame-00040.png" "$font" 69 20 \
      "$((left - 2)),$((top - 4)),$((left + 13)),$((top + 30))" 255,255,255 51,64,77 >"$work/glyph" 2>&1 ||
      fail "the engine-font label's E at $at: $(cat "$work/glyph")"
    [ -f "$work/labels.png" ] || cp "$work/png/frame-00040.png" "$work/labels.png"
    last=$(find "$work/png" -name 'frame-*.png' | sort | tail -1)
    "$build/Samples/orvel-sample-check" --pixels "$last" "$((width / 2)),$((height / 2))=128,128,128" >/dev/null ||
      fail "the last scene's frame ($last) is not the grey of the kit's camera at $at"
    rm -rf "$work/png"
  done
done
# The second run over the first run's preferences, without the session: the form starts with the name
# the first run typed in the field and the language it chose.
ORVEL_DOCUMENTS_DIR="$work/documents-1136x640-3" "$sdk/bin/orvel-player" "$game/Data/Widgets" --headless \
  --deterministic --frames 100000 --size 1136x640 --log "$work/log" >"$work/out" || fail "the second run failed"
grep -qxF "log errors: 0" "$work/out" || fail "expected \"log errors: 0\" in the summary of the second run"
grep '^form: 0: ' "$work/log" >"$work/form" || true
diff -u Samples/Widgets/expected-form-again.txt "$work/form" >"$work/diff" ||
  fail "the second run's form does not start as Samples/Widgets/expected-form-again.txt: $(cat "$work/diff")"
# The controls start with the first run's Hard on, the lists with its colour Blue and the slider at the
# kit's volume.
grep '^controls: [05]: ' "$work/log" >"$work/controls" || true
diff -u Samples/Widgets/expected-controls-again.txt "$work/controls" >"$work/diff" ||
  fail "the second run's controls do not start as Samples/Widgets/expected-controls-again.txt: $(cat "$work/diff")"
grep '^lists: [01]: ' "$work/log" >"$work/lists" || true
diff -u Samples/Widgets/expected-lists-again.txt "$work/lists" >"$work/diff" ||
  fail "the second run's lists do not start as Samples/Widgets/expected-lists-again.txt: $(cat "$work/diff")"
# The same frame against the manifest with a colour code changed, then with a label a pixel down.
sed 's/\[00ff00\]green/[0000ff]green/' "$game/Widgets.toml" >"$game/Altered.toml"
! "$build/Samples/orvel-sample-check" --widgets "$game/Altered.toml" "$work/labels.png" "$work/atlas.txt" \
  >/dev/null 2>&1 || fail "the frame passes against a manifest whose colour code is changed"
sed 's/^position = \[40, -90, 0\]$/position = [40, -91, 0]/' "$game/Widgets.toml" >"$game/Altered.toml"
! "$build/Samples/orvel-sample-check" --widgets "$game/Altered.toml" "$work/labels.png" "$work/atlas.txt" \
  >/dev/null 2>&1 || fail "the frame passes against a manifest whose shadow label is a pixel lower"
# The root panel's widgets by depth: checker, tile, duo, gradient, tile, duo (two), checker, duo, the atlas
# (window, button, coin and the bitmap-font labels), the engine-font label; then
# one call each for the two clipping panels, three for the probe's batch panel and one for its lone one.
rm -rf "$work/documents" && mkdir "$work/documents"
ORVEL_DOCUMENTS_DIR="$work/documents" "$sdk/bin/orvel-player" "$game/Data/Widgets" --headless --deterministic \
  --frames 100000 --size 1136x640 --gfx-api metal --gfx-log "$work/gfx.txt" --log "$work/log" >"$work/out" || fail "the player failed on Metal"
grep -qxF "log errors: 0" "$work/out" || fail "expected \"log errors: 0\" in the summary on Metal"
draws=$(awk '$1 == "BeginFrame" { ++frame } frame == 2 && $1 == "DrawBuffers"' "$work/gfx.txt" | wc -l)
[ "$draws" -eq 16 ] || fail "$draws draws in the picture screen's frame 2 on Metal, not 16"
# The probe's colour change at frame 20 refills only W1's call: one vertex buffer uploaded, its indices kept.
uploads=$(awk '$1 == "BeginFrame" { ++frame } frame == 20 && $1 == "UpdateBuffer"' "$work/gfx.txt" | wc -l)
[ "$uploads" -eq 1 ] || fail "$uploads buffers uploaded in frame 20 on Metal, not the one of the recoloured widget's call"
rm -rf "$sdk" "$game"
echo "check-widgets: SDK installed, the widget sample built out of tree on the shipped kit and played at 1136x640 and 640x1136 on OpenGL ES 3 and 2: every probe line as expected, the touch session's events, the form's lines and the controls session's log, click and grey Quit as expected, the lists, drag and inventory sessions' logs and the refused item's error sound as expected, the lists scene's frame 2, the open colour list and the drag scene's frame 2 as worked out from the manifest, the second run's form, toggles, colour and volume as kept, the form's fields, masks and caret as typed, the picture screen's frames 2 and 40 as worked out from the manifest, the engine font's E as FreeType's, and its 16 draws and frame 20's one upload on Metal, the made UI's camera grey"
