#!/bin/sh
# Plays the Analytics sample (Samples/Analytics) three times on one persistent
# data folder (ORVEL_DOCUMENTS_DIR) against orvel-web-peer --collector, which
# serves Samples/Analytics/remote-config.json with ETag "c1":
#   1. a new session: the configuration fetched without If-None-Match, the
#      session's begin (alone in its batch), device profile and scene events,
#      the probe's events and user values, each outcome as the client answers;
#   2. within the session timeout: the configuration answered 304, the same
#      session, no begin and no profile, the hour's named events used up;
#   3. the last activity set 31 minutes back: a new session;
# then a build with analytics off and no test mode: the collector sees
# nothing and every probe call answers 1. Blocks a run closes at quit are
# uploaded by the next. The record is read by Samples/check-analytics.py.
# Usage: Samples/check-analytics.sh BUILD-FOLDER [PLAYER-OPTIONS...]
set -eu
cd "$(dirname "$0")/.."
. Samples/common-check.sh
check_start check-analytics "$1"
shift
trap 'stop_web_peer; rm -rf "$work"' EXIT
documents="$work/documents"
mkdir -p "$work/site" "$documents"
store="$documents/Orvel/p1/Analytics/values.json"

start_web_peer "$work/site" --collector --config Samples/Analytics/remote-config.json

# build_bundle NAME [SED-EXPRESSIONS...]: work/NAME from Analytics.toml with the peer's port.
build_bundle() {
  name=$1
  shift
  sed -e "s|@PORT@|$port|g" "$@" Samples/Analytics/Analytics.toml >"$work/$name.toml"
  "$build/Tools/orvel-build" "$work/$name.toml" "$work/$name" --assembly-dir "$build/Managed" \
    >"$work/build.out" 2>&1 || fail "orvel-build $name failed: $(cat "$work/build.out")"
}

# play BUNDLE RUN: plays headless until the probe quits, with no log error; the log is work/RUN.log.
play() {
  ORVEL_DOCUMENTS_DIR="$documents" "$build/Tools/orvel-player" "$work/$1" --headless --frames 1000000 \
    --log "$work/$2.log" >"$work/out" || fail "$2: the player failed"
  for line in "log errors: 0" "objects left: 0"; do
    grep -qxF "$line" "$work/out" || fail "$2: expected \"$line\" in the summary: $(cat "$work/out")"
  done
  grep -qxF "frames: 1000000" "$work/out" && fail "$2: the probe did not quit by itself"
  grep -c '"method"' "$work/record.jsonl" >"$work/$2.requests" 2>/dev/null || echo 0 >"$work/$2.requests"
}

build_bundle on
touch "$work/record.jsonl"
play on run1
play on run2
python3 - "$store" <<'PY'
import json, sys
path = sys.argv[1]
values = json.load(open(path))
values["last_activity"] -= 31 * 60 * 1000
json.dump(values, open(path, "w"))
PY
play on run3
# The third run's closed blocks go out when a fourth run starts; its own events are not checked.
play on run4
build_bundle off -e 's/^enabled = true/enabled = false/' -e 's/^testMode = true/testMode = false/'
play off off
python3 Samples/check-analytics.py "$work" "$build" || fail "the record or the logs differ (above)"
echo "check-analytics: passed"
