# Shared start of the GL ES sample checks, sourced from the top of the tree after `set -eu`.
# check_start NAME BUILD-FOLDER [3|2] sets build, level (3 by default) and work, a fresh folder removed on
# exit; fail prints "NAME: MESSAGE" with the player's log and summary and exits 1.
check_start() {
  check_name=$1
  build=$(cd "$2" && pwd)
  level=${3:-3}
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
}

fail() {
  echo "$check_name: $*" >&2
  cat "$work/log" "$work/out" >&2 || true
  exit 1
}

# play_sample DATA-NAME [PLAYER-OPTIONS...] plays build/Data/DATA-NAME headless at 320x240 for 3 frames on
# the device of the level, logging to work/log and the summary to work/out, and fails unless the player
# succeeds with no logged error and no object left after shut-down.
play_sample() {
  sample=$1
  shift
  "$build/Tools/orvel-player" "$build/Data/$sample" --headless --frames 3 --size 320x240 --gles-api "$level" \
    "$@" --log "$work/log" >"$work/out" || fail "the player failed"
  for line in "log errors: 0" "objects left: 0"; do
    grep -qxF "$line" "$work/out" || fail "expected \"$line\" in the summary"
  done
}
