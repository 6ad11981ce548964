#!/bin/sh
# Plays the API tour of a build folder headless and deterministic twice, the
# first time with its input script (Samples/ApiTour/input.txt).
# The first run must quit by itself with 0 and the lines of Samples/ApiTour/expected.txt in
# its log in that order, no line dropped by the logger's filter, and the
# summary's "log errors: N" of the file's last line. The second run
# (Samples/ApiTourCrash) raises past every handler from a finalizer: it must log
# the exception and its two inner ones, outermost first, and exit with 3.
# Given an SDK-PREFIX (installed by Samples/install-sdk.sh), the tour is first
# built out of tree against it in BUILD/api-tour (Samples/ApiTour/CMakeLists.txt),
# which shows its scripts use only the public headers, and played by the
# installed player.
# Usage: Samples/check-api-tour.sh BUILD-FOLDER [SDK-PREFIX]
set -eu
cd "$(dirname "$0")/.."
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "check-api-tour: $*" >&2
  cat "$work/log" "$work/out" >&2 2>/dev/null || true
  exit 1
}

player="$build/Tools/orvel-player"
bundles="$build/Samples"
if [ -n "${2:-}" ]; then
  sdk=$(cd "$2" && pwd)
  rm -rf "$build/api-tour"
  cmake -S Samples/ApiTour -B "$build/api-tour" -G Ninja -DCMAKE_PREFIX_PATH="$sdk" >"$work/configure" ||
    fail "the tour did not configure against the SDK: $(cat "$work/configure")"
  cmake --build "$build/api-tour" >"$work/build" ||
    fail "the tour did not build against the SDK: $(cat "$work/build")"
  player="$sdk/bin/orvel-player"
  bundles="$build/api-tour/Data"
fi

# The tour quits from its second scene. Headless frames take microseconds while its bundle and
# scene load on the preload thread in real time, so the frame cap only stops a tour that hangs.
"$player" "$bundles/ApiTour" --headless --deterministic --frames 1000000 \
  --input Samples/ApiTour/input.txt \
  --log "$work/log" >"$work/out" || fail "the tour run failed"
! grep -qx "frames: 1000000" "$work/out" || fail "the tour did not quit by itself"
errors=$(tail -1 Samples/ApiTour/expected.txt)
grep -qxF "$errors" "$work/out" || fail "expected \"$errors\" in the summary"
# Each expected line after the one before it.
sed '$d' Samples/ApiTour/expected.txt >"$work/lines"
after=0
while IFS= read -r line; do
  found=$(grep -nxF -- "$line" "$work/log" | cut -d: -f1 | awk -v after="$after" '$1 > after { print; exit }')
  [ -n "$found" ] || fail "expected \"$line\" in the log after line $after"
  after=$found
done <"$work/lines"
if grep -q "dropped by the warning filter" "$work/log"; then
  fail "the warning filter let a log entry through"
fi

# The unhandled run's log file holds every line logged before the stop.
status=0
rm -f "$work/log"
"$player" "$bundles/ApiTourCrash" --headless --deterministic --frames 100 \
  --log "$work/log" >"$work/out" 2>&1 || status=$?
[ "$status" -eq 3 ] || fail "the unhandled run exited with $status, not 3"
grep -E "^(Unhandled|Inner) Exception: " "$work/log" >"$work/errors" || true
cat >"$work/expected-errors" <<'ERRORS'
Unhandled Exception: System.Exception: the tour's finalizer failed
Inner Exception: System.InvalidOperationException: its cause
Inner Exception: System.ArgumentException: the first cause
ERRORS
cmp -s "$work/errors" "$work/expected-errors" || fail "the unhandled run logged: $(cat "$work/errors")"
echo "check-api-tour: $(wc -l <"$work/lines") lines in order, $errors, the unhandled run logged three errors and exited with 3"
