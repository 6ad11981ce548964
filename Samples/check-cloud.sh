#!/bin/sh
# Plays the Cloud sample (Samples/Cloud) against orvel-web-peer --collector on
# 127.0.0.1, the persistent data in a scratch folder (ORVEL_DOCUMENTS_DIR), run by run:
#   1. five events uploaded as three JSON batches (2, 1 and 2 events) with
#      their block ids, headers and counts, no block folder left; a file saved
#      and restored; the file downloaded (200, ETag "v1") and again with
#      If-None-Match (304, the file unchanged);
#   2. the collector fails the first two POSTs with 500: the first batch goes
#      three times with data_retry_count 1, 2, 3, then the rest as in run 1;
#   3. the collector stopped: the two blocks stay on disk, "e" and "s" as
#      the archive writes them;
#   4. the collector up, one of run 3's blocks two days old: the other one and
#      this run's events go, the old one is deleted unsent and counted in the
#      next request's expired_session_dropped (a sixth event queued 2 s after
#      the others makes sure there is one, whatever order the folders list in).
# Each run's manifest is a copy of Cloud.toml with the peer's port and the
# script's fields of that run, built by orvel-build.
# Usage: Samples/check-cloud.sh BUILD-FOLDER [PLAYER-OPTIONS...]
set -eu
cd "$(dirname "$0")/.."
. Samples/common-check.sh
check_start check-cloud "$1"
shift
trap 'stop_web_peer; rm -rf "$work"' EXIT
src="$work/src"
documents="$work/documents"
mkdir -p "$src" "$work/site" "$documents"
cp Samples/Cloud/Cloud.toml "$src"
service="$documents/Orvel/p1/Analytics"
archive="$service/ArchivedEvents"

# start_peer [PEER-OPTIONS...] starts the collector with a fresh record and sets port.
start_peer() {
  start_web_peer "$work/site" --collector "$@"
}

# build_run NAME [SED-EXPRESSIONS...] builds work/NAME from Cloud.toml with the peer's port.
build_run() {
  name=$1
  shift
  sed -e "s|127.0.0.1:PORT|127.0.0.1:$port|g" "$@" "$src/Cloud.toml" >"$src/$name.toml"
  "$build/Tools/orvel-build" "$src/$name.toml" "$work/$name" --assembly-dir "$build/Managed" \
    >"$work/build.out" 2>&1 || fail "orvel-build $name failed: $(cat "$work/build.out")"
}

# play NAME [PLAYER-OPTIONS...] plays work/NAME headless until its script quits, with no log error.
play() {
  name=$1
  shift
  ORVEL_DOCUMENTS_DIR="$documents" "$build/Tools/orvel-player" "$work/$name" --headless --frames 1000000 "$@" \
    --log "$work/log" >"$work/out" || fail "$name: the player failed"
  for line in "log errors: 0" "objects left: 0"; do
    grep -qxF "$line" "$work/out" || fail "$name: expected \"$line\" in the summary"
  done
  grep -qxF "frames: 1000000" "$work/out" && fail "$name: the script did not quit by itself"
  expect_log "$name" "cloud: initialize true" "cloud: event handler true" "cloud: dispatcher true" \
    "cloud: queued true true true true true" "cloud: save true" 'cloud: restore "hello", none null'
}

expect_log() { # NAME LINE...: each line somewhere in the log
  name=$1
  shift
  for line in "$@"; do
    grep -qF "$line" "$work/log" || fail "$name: expected \"$line\" in the log"
  done
}

# The collector's POSTs, one line each: "COUNT RETRY CONTINUOUS DROPPED ID BODY", BODY unescaped.
posts() {
  grep -F '"method":"POST"' "$work/record.jsonl" | while IFS= read -r line; do
    field() { printf '%s' "$line" | sed -n "s/.*\"$1\":\"\\([^\"]*\\)\".*/\\1/p"; }
    body=$(printf '%s' "$line" | sed -n 's/.*"body":"\(\([^"\\]\|\\.\)*\)".*/\1/p' | sed 's/\\"/"/g')
    printf '%s %s %s %s %s %s\n' "$(field event_count)" "$(field data_retry_count)" \
      "$(field continuous_request)" "$(field expired_session_dropped)" "$(field data_block_id)" "$body"
  done
}

# check_posts NAME EXPECTED: the POSTs' counts and bodies as expected ("COUNT RETRY CONTINUOUS DROPPED
# BODY" lines), each block id the SpookyHash V2 of its body, and the fixed headers on each.
check_posts() {
  posts >"$work/posts"
  cut -d' ' -f1-4,6- "$work/posts" >"$work/posts.seen"
  printf '%s\n' "$2" >"$work/posts.expected"
  cmp -s "$work/posts.seen" "$work/posts.expected" ||
    fail "$1: expected the POSTs
$(cat "$work/posts.expected")
got
$(cat "$work/posts.seen")"
  while read -r _ _ _ _ id body; do
    printf '%s' "$body" >"$work/body"
    expected=$("$build/Samples/orvel-sample-check" --spooky128 "$work/body")
    [ "$id" = "$expected" ] || fail "$1: block id $id is not $expected, the hash of $body"
  done <"$work/posts"
  posts=$(grep -cF '"method":"POST"' "$work/record.jsonl")
  for header in '"Accept":"*/*"' '"Content-Type":"application/json"' '"x-probe":"1"'; do
    [ "$(grep -F '"method":"POST"' "$work/record.jsonl" | grep -cF "$header")" -eq "$posts" ] ||
      fail "$1: a POST without $header: $(cat "$work/record.jsonl")"
  done
}

blocks() { find "$archive" -mindepth 1 -maxdepth 1 -type d 2>/dev/null | sort; }

b1='{"header":{"app":"p1"},"events":[{"n":1},{"n":2}]}'
b2='{"header":{"app":"p1"},"events":[{"n":3}]}'
b3='{"header":{"app":"p1"},"events":[{"n":4},{"n":5}]}'

# Run 1: everything uploads; the file calls.
start_peer
build_run first
play first
check_posts first "2 1 1 0 $b1
1 1 2 0 $b2
2 1 3 0 $b3"
[ -z "$(blocks)" ] || fail "first: block folders left: $(blocks)"
expect_log first 'cloud: saved ("remote.json", ""v1"", true, 200)' \
  'cloud: saved ("remote.json", ""v1"", false, 304)'
[ "$(cat "$service/note.txt")" = hello ] || fail "first: note.txt does not hold hello"
[ "$(cat "$service/remote.json")" = '{"v":1}' ] || fail "first: remote.json is not the served body"
gets=$(grep -F '"path":"/file"' "$work/record.jsonl" | grep -c '"If-None-Match":"\\"v1\\""' || true)
[ "$gets" -eq 1 ] || fail "first: expected one conditional GET of /file: $(cat "$work/record.jsonl")"

# Run 2: the first two POSTs fail; the first batch is retried with the same body and block id.
stop_web_peer
start_peer --fail 1=500 --fail 2=500
build_run retried
play retried
# A retry is the same request again, so continuous_request counts it once.
check_posts retried "2 1 1 0 $b1
2 2 1 0 $b1
2 3 1 0 $b1
1 1 2 0 $b2
2 1 3 0 $b3"
[ "$(cut -d' ' -f5 "$work/posts" | head -3 | sort -u | wc -l)" -eq 1 ] || fail "retried: the block id changed"
[ -z "$(blocks)" ] || fail "retried: block folders left: $(blocks)"

# Run 3: nothing listens; the blocks stay as written.
stop_web_peer
build_run offline -e 's|fileUrl = "[^"]*"|fileUrl = ""|'
play offline
[ "$(blocks | wc -l)" -eq 2 ] || fail "offline: expected two block folders: $(blocks)"
first_block=$(blocks | head -1)
printf '{"n":1}\n{"n":2}\n(2){"n":3}\n' >"$work/e.expected"
cmp -s "$first_block/e" "$work/e.expected" || fail "offline: $first_block/e is not the first block: $(cat "$first_block/e")"
for block in $(blocks); do
  [ "$(cat "$block/s")" = '{"app":"p1"}' ] || fail "offline: $block/s is not the session text"
done

# Run 4: the first block two days old is dropped unsent; the second and this run's go.
start_peer
touch -d '2 days ago' "$first_block"
build_run expired -e 's|fileUrl = "[^"]*"|fileUrl = ""|' -e 's|lingerSeconds = \([0-9.]*\)|lingerSeconds = \1, lateEventSeconds = 2.0|'
play expired
expect_log expired "cloud: late queued true"
# This run queues the same five events, so the old block not being sent shows as one batch of each of its
# bodies: run 3's second block and this run's three, then the late sixth; the request after the drop counts it.
posts >"$work/posts"
for expected in "1 $b1" "1 $b2" "2 $b3" '1 {"header":{"app":"p1"},"events":[{"n":6}]}'; do
  [ "$(cut -d' ' -f6- "$work/posts" | grep -cxF "${expected#* }")" -eq "${expected%% *}" ] ||
    fail "expired: expected ${expected%% *} batch(es) $(printf '%s' "${expected#* }"), got: $(cat "$work/posts")"
done
[ "$(cut -d' ' -f4 "$work/posts" | grep -c '^1$')" -eq 1 ] && [ "$(cut -d' ' -f4 "$work/posts" | grep -c '^0$')" -eq 4 ] ||
  fail "expired: expected one request saying expired_session_dropped 1: $(cat "$work/posts")"
[ -z "$(blocks)" ] || fail "expired: block folders left: $(blocks)"
echo "check-cloud: batches uploaded, retried after failures, kept offline, expired blocks dropped; files saved and downloaded with ETags"
