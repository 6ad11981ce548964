#!/bin/sh
# Plays the Audio sample's bundles of a build folder headless into WAV files
# (--audio-wav, frames of 1/30 s) and fails on a non-zero exit, a logged
# error, objects left after shutdown, or samples other than the sources should
# sum to (orvel-sample-check --audio-sources and --audio-codecs), than the AAC
# clips' plain decodes should loop to (--audio-aac), or than a
# script's call should give (--audio-scripted); the deprecated delayed Play
# must also log its warning.
# Usage: Samples/check-audio.sh BUILD-FOLDER
set -eu
cd "$(dirname "$0")/.."
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# bundle:frames:check arguments
for part in Audio:60:sources AudioCodecs:60:codecs AudioAAC:75:aac AudioPitch:60:scripted,pitch AudioOneShot:60:scripted,oneshot \
    AudioDelay:75:scripted,delay AudioPause:90:scripted,pause AudioFilter:30:scripted,filter \
    AudioListenerFilter:30:scripted,listenerfilter AudioTone:40:scripted,tone; do
  bundle=${part%%:*}
  rest=${part#*:}
  frames=${rest%%:*}
  check=${rest#*:}
  if ! "$build/Tools/orvel-player" "$build/Data/$bundle" --headless --frames "$frames" --deterministic \
      --audio-wav "$work/$bundle.wav" --log "$work/$bundle.log" >"$work/$bundle.out"; then
    echo "check-audio: the player failed on Data/$bundle" >&2
    cat "$work/$bundle.log" "$work/$bundle.out" >&2
    exit 1
  fi
  for line in "objects left: 0" "log errors: 0"; do
    if ! grep -qxF "$line" "$work/$bundle.out"; then
      echo "check-audio: expected \"$line\" in the summary of Data/$bundle:" >&2
      cat "$work/$bundle.out" >&2
      exit 1
    fi
  done
  if [ "$bundle" = AudioDelay ] && ! grep -qF \
      "Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed instead!" \
      "$work/$bundle.log"; then
    echo "check-audio: Data/$bundle did not log the delayed Play's deprecation" >&2
    exit 1
  fi
  case $check in
  scripted,*) "$build/Samples/orvel-sample-check" --audio-scripted "${check#scripted,}" "$work/$bundle.wav" ;;
  aac) "$build/Samples/orvel-sample-check" --audio-aac "$work/$bundle.wav" \
    "$build/Data/$bundle/Data/sharedassets0.assets.resS" ;;
  *) "$build/Samples/orvel-sample-check" "--audio-$check" "$work/$bundle.wav" ;;
  esac
done
