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

# The checks against orvel-web-peer. start_web_peer SITE [PEER-OPTIONS...] serves SITE with a fresh request
# record (work/record.jsonl) and sets peer and port once it listens; stop_web_peer stops it, if one runs.
# A check that starts one traps EXIT with stop_web_peer before its work folder goes.
peer=""
start_web_peer() {
  root=$1
  shift
  rm -f "$work/port" "$work/record.jsonl"
  "$build/Samples/orvel-web-peer" --root "$root" --port-file "$work/port" --record "$work/record.jsonl" "$@" \
    >"$work/peer.out" 2>"$work/peer.err" &
  peer=$!
  tries=0
  while [ ! -s "$work/port" ]; do
    tries=$((tries + 1))
    { [ "$tries" -le 200 ] && kill -0 "$peer" 2>/dev/null; } ||
      fail "orvel-web-peer did not start: $(cat "$work/peer.err")"
    sleep 0.05
  done
  port=$(cat "$work/port")
}

stop_web_peer() {
  [ -n "$peer" ] || return 0
  kill "$peer" 2>/dev/null || true
  wait "$peer" 2>/dev/null || true
  peer=""
}
