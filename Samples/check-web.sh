#!/bin/sh
# Plays the Web sample (Samples/Web) against orvel-web-peer on 127.0.0.1, the
# download cache in a scratch library folder (ORVEL_LIBRARY_DIR), run by run:
#   1. http: the PNG drawn texel for texel on the left quad, the peer seeing
#      the X-Orvel-Version header; the missing page done with the 8x8 image and
#      no bundle; the bundle streamed uncached, its quad drawn on the right;
#      the bundle through the cache at version 1, downloaded and stored as
#      Shared/<name>/__data with its __info, Temp left empty;
#   2. the peer stopped: the cached bundle loads without a download, the
#      entry's time rewritten;
#   3. version 2 with a wrong CRC: the mismatch error with the URL, no bundle,
#      no entry stored;
#   4. https with a certificate made here: without --web-ca-file the TLS
#      handshake fails (the peer hears no request, the script gets the 8x8
#      image and no bundle, a warning names the URL and the certificate
#      verification); with it the PNG is drawn and the bundle cached.
# Each run's manifest is a copy of Web.toml with the peer's port and the
# script's fields of that run, built by orvel-build.
# Usage: Samples/check-web.sh BUILD-FOLDER [PLAYER-OPTIONS...]
set -eu
cd "$(dirname "$0")/.."
. Samples/common-check.sh
check_start check-web "$1"
shift
trap 'stop_web_peer; rm -rf "$work"' EXIT
src="$work/src"
site="$work/site"
library="$work/library"
mkdir -p "$src" "$site/bundles" "$library"
cp Samples/Web/web.png "$site"
cp Samples/Web/Web.toml Samples/Web/web.png "$src"
"$build/Samples/orvel-scene-assets" --lit "$src" >/dev/null || fail "orvel-scene-assets failed"

# start_peer [PEER-OPTIONS...] serves the site folder, /missing.png answering 404, and sets port.
start_peer() {
  start_web_peer "$site" --route /missing.png=404 "$@"
}

# build_run NAME SCHEME [SED-EXPRESSIONS...] builds work/NAME from Web.toml with the peer's port and scheme.
build_run() {
  name=$1
  scheme=$2
  shift 2
  sed -e "s|http://127.0.0.1:PORT|$scheme://127.0.0.1:$port|g" "$@" "$src/Web.toml" >"$src/$name.toml"
  "$build/Tools/orvel-build" "$src/$name.toml" "$work/$name" --assembly-dir "$build/Managed" \
    >"$work/build.out" 2>&1 || fail "orvel-build $name failed: $(cat "$work/build.out")"
}

# play NAME ERRORS [PLAYER-OPTIONS...] plays work/NAME headless until its script quits, ERRORS the count
# of log errors it must log, and sets frame to the PNG file of a frame drawn after its last step.
play() {
  name=$1
  errors=$2
  shift 2
  # Headless frames are quick: every 10th frame is written, and the script quits 30 frames after its
  # last step, so one written frame shows the end.
  ORVEL_LIBRARY_DIR="$library" "$build/Tools/orvel-player" "$work/$name" --headless --frames 100000 \
    --size 128x64 --png-dir "$work/$name.png" --png-frames "$(seq -s, 10 10 100000)" "$@" \
    --log "$work/log" >"$work/out" || fail "$name: the player failed"
  for line in "log errors: $errors" "objects left: 0"; do
    grep -qxF "$line" "$work/out" || fail "$name: expected \"$line\" in the summary"
  done
  grep -qxF "frames: 100000" "$work/out" && fail "$name: the script did not quit by itself"
  done_frame=$(sed -n 's/.*web: done at frame \([0-9]*\).*/\1/p' "$work/log")
  [ -n "$done_frame" ] || fail "$name: no \"web: done\" line"
  frame="$work/$name.png/frame-$(printf %05d $(((done_frame / 10 + 1) * 10))).png"
  [ -f "$frame" ] || fail "$name: no frame written after the last step"
}

expect_log() { # NAME LINE...: each line somewhere in the log
  name=$1
  shift
  for line in "$@"; do
    grep -qF "$line" "$work/log" || fail "$name: expected \"$line\" in the log"
  done
}

# Frame pixels against texels of web.png: the left quad shows the downloaded PNG, the right one the
# bundle's quad, one texel a pixel (the quads' u runs from the left, v from the top).
texels() { # IMAGE-LEFT-X
  for xy in 2,3 17,40 33,9 48,61 62,30 7,55; do
    x=${xy%,*}
    y=${xy#*,}
    printf '%s ' "$(($1 + x)),$y=$x,$y"
  done
}
check_texels() { # NAME WHAT LEFT-X
  # shellcheck disable=SC2046
  "$build/Samples/orvel-sample-check" --texels "$frame" "$src/web.png" $(texels "$3") >"$work/texels" 2>&1 ||
    fail "$1: the $2 quad does not show the PNG's texels: $(cat "$work/texels")"
}

start_peer
cached_url="http://127.0.0.1:$port/bundles/webbonus"
build_run first http
cp "$work/first/Data/Bundles/webbonus" "$site/bundles/webbonus"
# The bundle's CRC is the CRC-32 of its archive's contents, its one node: gzip's trailer holds it.
"$build/Tools/orvel-data" archive extract "$site/bundles/webbonus" "$work/nodes" >/dev/null ||
  fail "orvel-data cannot extract the bundle"
[ "$(find "$work/nodes" -type f | wc -l)" -eq 1 ] || fail "the bundle has more than one node"
crc=$(gzip -c "$(find "$work/nodes" -type f)" | tail -c 8 | head -c 4 | od -An -tu4 | tr -d ' ')
build_run first http -e "s|crc = \"0\"|crc = \"$crc\"|"

# Run 1: everything over http, the bundle cached at version 1.
play first 0 "$@"
expect_log first "web: png 64x64" "web: missing done true, texture 8x8, bundle null true" \
  "web: streamed bundle loaded" "starting www download: $cached_url" "loading from cache: $cached_url" \
  "web: cached version 1 bundle loaded"
check_texels first PNG 0
check_texels first bundle 64
grep -F '"/web.png"' "$work/record.jsonl" | grep -qF '"X-Orvel-Version":"5.3.1f1"' ||
  fail "the peer saw no X-Orvel-Version: 5.3.1f1 on the PNG's request: $(cat "$work/record.jsonl")"
cache="$library/OrvelCache"
name=$(printf 'webbonus%s01000000' 000000000000000000000000 | sha1sum | cut -d' ' -f1)
entry="$cache/Shared/$name"
[ -f "$entry/__data" ] || fail "no cache entry $entry/__data: $(find "$library")"
cmp -s "$entry/__data" "$site/bundles/webbonus" || fail "the cache entry's __data is not the bundle"
info() { sed -n "$1p" "$entry/__info"; }
[ "$(info 1)" = -1 ] && [ "$(info 3)" = 1 ] && [ "$(info 4)" = __data ] && [ "$(info 2)" -gt 0 ] ||
  fail "the entry's __info is not -1, a time, 1, __data: $(cat "$entry/__info")"
temp_empty() { [ -z "$(ls -A "$cache/Temp" 2>/dev/null)" ]; }
temp_empty || fail "first: Temp is not empty: $(ls -A "$cache/Temp")"

# Run 2: the peer stopped, the bundle from the cache alone; its time set 10 s back (an entry far in the
# past would expire) to see it rewritten.
stop_web_peer
build_run cached http -e 's|pngUrl = "[^"]*"|pngUrl = ""|' -e 's|missingUrl = "[^"]*"|missingUrl = ""|' \
  -e 's|bundleUrl = "[^"]*"|bundleUrl = ""|' -e "s|crc = \"0\"|crc = \"$crc\"|"
stored=$(($(info 2) - 10))
printf -- '-1\n%s\n1\n__data\n' "$stored" >"$entry/__info"
play cached 0 "$@"
expect_log cached "web: cached version 1 bundle loaded"
grep -qF "starting www download" "$work/log" && fail "cached: the bundle was downloaded again"
[ "$(info 2)" -gt "$stored" ] || fail "cached: the entry's time was not rewritten: $(cat "$entry/__info")"
check_texels cached bundle 64

# Run 3: version 2 with a CRC off by one: the mismatch once per attempt, nothing stored.
start_peer
build_run mismatch http -e 's|pngUrl = "[^"]*"|pngUrl = ""|' -e 's|missingUrl = "[^"]*"|missingUrl = ""|' \
  -e 's|bundleUrl = "[^"]*"|bundleUrl = ""|' -e "s|crc = \"0\"|crc = \"$((crc + 1))\"|" \
  -e 's|cachedVersion = 1|cachedVersion = 2|'
play mismatch 2 "$@"
mismatches=$(grep -cF "CRC Mismatch. Provided $(printf %x $((crc + 1)))" "$work/log" || true)
[ "$mismatches" -eq 2 ] || fail "mismatch: expected the CRC error twice, got $mismatches"
grep -F "CRC Mismatch" "$work/log" | grep -qF "http://127.0.0.1:$port/bundles/webbonus" ||
  fail "mismatch: the CRC error names no URL"
expect_log mismatch "web: cached version 2 bundle null"
entries=$(find "$cache/Shared" -mindepth 1 -maxdepth 1 -type d)
[ "$entries" = "$entry" ] || fail "mismatch: another entry was stored: $entries"
temp_empty || fail "mismatch: Temp is not empty: $(ls -A "$cache/Temp")"

# Run 4: https with a certificate of 127.0.0.1, trusted only through --web-ca-file.
stop_web_peer
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 -subj /CN=127.0.0.1 \
  -addext subjectAltName=IP:127.0.0.1 -keyout "$work/key.pem" -out "$work/cert.pem" 2>"$work/openssl" ||
  fail "openssl req failed: $(cat "$work/openssl")"
start_peer --cert "$work/cert.pem" --key "$work/key.pem"
build_run secure https -e 's|missingUrl = "[^"]*"|missingUrl = ""|' -e 's|bundleUrl = "[^"]*"|bundleUrl = ""|' \
  -e "s|crc = \"0\"|crc = \"$crc\"|" -e 's|cachedVersion = 1|cachedVersion = 3|'
# The transfers fail in the TLS handshake: the peer hears no request, the script gets no data, and each
# failure is a warning (no log error) naming its URL and the failed certificate verification.
play secure 0 "$@"
expect_log secure "web: png 8x8" "web: cached version 3 bundle null"
refused=$(grep -F "Web transfer of https://127.0.0.1:$port/web.png failed: " "$work/log" || true)
[ "$(printf '%s\n' "$refused" | grep -c .)" -eq 1 ] && printf '%s' "$refused" | grep -qF "certificate failed verification" ||
  fail "secure: expected one warning naming the PNG's URL and the certificate verification, got: $refused"
[ ! -s "$work/record.jsonl" ] || fail "secure: a request passed the unverified certificate: $(cat "$work/record.jsonl")"
play secure 0 --web-ca-file "$work/cert.pem" "$@"
expect_log secure "web: png 64x64" "loading from cache: https://127.0.0.1:$port/bundles/webbonus" \
  "web: cached version 3 bundle loaded"
check_texels secure PNG 0
grep -qF "Web transfer of" "$work/log" && fail "secure: a trusted transfer warned: $(grep -F "Web transfer of" "$work/log")"
echo "check-web: PNG drawn, 404 done, bundle streamed, cached and loaded offline, CRC mismatch refused, https verified"
