#!/usr/bin/env bash
# The scene rows beside the other engine's headless build (godot3-server), in
# one run: ROUNDS rounds (5 by default), each running the engine's
# benchmarks (5 repetitions, interleaved, medians) and then the peer's. The
# engine: loading a scene of 10,000 objects to every object awake, plain and
# with one behaviour per object (SceneLoadBenchmark's LoadSceneToAwake) and
# with one script component per object (SceneScriptBenchmark's synchronous
# SceneLoad), and one frame's Update pass over 10,000 script components
# (ScriptedUpdateFrame). The peer (godot-scene/, copied to a scratch
# folder): the same scenes built with GDScript, loaded, instanced and added to
# the tree, and one frame's _process pass, and its whole frame (paced: the
# headless build sleeps between frames). Prints each figure's median over the
# rounds and the engine's ratio to its peer.
# Usage: Benchmarks/peers/godot-scene.sh BUILD-FOLDER [ROUNDS]
set -eu

usage() {
  echo "usage: Benchmarks/peers/godot-scene.sh BUILD-FOLDER [ROUNDS]"
  echo "Runs the scene-load and scripted-frame benchmarks of BUILD-FOLDER's orvel_benchmarks"
  echo "and the same rows on godot3-server, interleaved, and prints the medians and ratios."
}

case "${1:-}" in
  -h | --help) usage; exit 0 ;;
  "") usage >&2; exit 2 ;;
esac
rounds=${2:-5}
case "$rounds" in
  '' | *[!0-9]* | 0) usage >&2; exit 2 ;;
esac
if ! command -v godot3-server >/dev/null 2>&1; then
  echo "godot3-server is not installed: skipped"
  exit 0
fi
benchmarks="$1/Benchmarks/orvel_benchmarks"
if [ ! -x "$benchmarks" ]; then
  echo "godot-scene.sh: $benchmarks is not built" >&2
  exit 1
fi

here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/orvel-godot-scene-XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir "$work/project"
cp "$here"/godot-scene/* "$work/project/"

# Godot's per-user files stay in the scratch folder.
export HOME="$work" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
godot() { godot3-server --path "$work/project" -s "$@"; }
if ! godot res://build.gd >"$work/build.out" 2>&1 || ! grep -q "^peer built yes" "$work/build.out"; then
  echo "godot-scene.sh: the peer's scenes were not built:" >&2
  cat "$work/build.out" >&2
  exit 1
fi

# engine FILE FILTER: the medians of FILE's selected benchmarks as "name ms" lines (read from the
# library's JSON report, one key a line).
engine() {
  if ! "$benchmarks" "$1" --benchmark_filter="$2" --benchmark_repetitions=5 \
    --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
    --benchmark_out="$work/engine.json" --benchmark_out_format=json >"$work/engine.out" 2>&1; then
    echo "godot-scene.sh: $1 failed:" >&2
    cat "$work/engine.out" >&2
    exit 1
  fi
  awk 'function value(line) { sub(/^[^:]*: "?/, "", line); sub(/"?,?$/, "", line); return line }
    /^ *\{/ { aggregate = "" }
    /"name":/ { name = value($0) }
    /"aggregate_name":/ { aggregate = value($0) }
    /"real_time":/ { time = value($0) }
    /"time_unit":/ && aggregate == "median" {
      unit = value($0)
      scale = unit == "ns" ? 1e-6 : unit == "us" ? 1e-3 : unit == "s" ? 1e3 : 1
      sub(/_median$/, "", name); sub(/\/(manual|real)_time$/, "", name)
      print name, time * scale
    }' "$work/engine.json"
}

: >"$work/figures"
for round in $(seq "$rounds"); do
  echo "round $round of $rounds, load: $(cut -d' ' -f1-3 /proc/loadavg)" >&2
  engine SceneLoadBenchmark '^LoadSceneToAwake/10000/[01]/1/' >>"$work/figures"
  engine SceneScriptBenchmark '^SceneLoad/objects:10000/polled:0/|^ScriptedUpdateFrame/10000$' >>"$work/figures"
  if ! ORVEL_PEER_RUNS=5 godot res://bench.gd >"$work/peer.out" 2>&1; then
    echo "godot-scene.sh: the peer's run failed:" >&2
    cat "$work/peer.out" >&2
    exit 1
  fi
  sed -n 's/^peer //p' "$work/peer.out" >>"$work/figures"
done

# median NAME: the median over the rounds of one figure.
median() {
  awk -v name="$1" '$1 == name { print $2 }' "$work/figures" | sort -g |
    awk '{ v[NR] = $1 } END { if (NR == 0) exit 1; print v[int((NR + 1) / 2)] }'
}

row() { # label, engine figure, peer figure
  local ours peer
  if ! ours=$(median "$2") || ! peer=$(median "$3"); then
    echo "godot-scene.sh: no figure for $2 or $3" >&2
    exit 1
  fi
  awk -v label="$1" -v ours="$ours" -v peer="$peer" \
    'BEGIN { printf "%-44s %10.3f ms %10.3f ms %8.3fx\n", label, ours, peer, ours / peer }'
}

printf "%-44s %13s %13s %9s\n" "medians of $rounds rounds" "engine" "godot3" "ratio"
row "10,000 plain objects, load to awake" LoadSceneToAwake/10000/0/1 load_plain_ms
row "10,000 objects with a behaviour" LoadSceneToAwake/10000/1/1 load_scripted_ms
row "10,000 objects with a script component" SceneLoad/objects:10000/polled:0 load_scripted_ms
row "a frame of 10,000 scripted Update calls" ScriptedUpdateFrame/10000 process_pass_ms
row "the same against the peer's whole frame" ScriptedUpdateFrame/10000 frame_ms
