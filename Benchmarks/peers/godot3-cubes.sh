#!/usr/bin/env bash
# 1,000 and 10,000 lit cubes drawn by the other engine's GLES2 renderer (Godot 3, Debian godot3,
# under Xvfb on Mesa's software rasteriser) beside the engine's frame of the same scene on GL ES 2
# and 3 (SampleFrameRawGLESBenchmark's SampleFrame/Cubes*/unpaced/engine), in one run: five
# rounds, each the other engine at both sizes then one engine run of the four benchmarks; the
# figures are medians, in microseconds a frame (the wall time of back-to-back frames at 256x256).
# The scene: the cubes in a square grid at 40 units filling a 60-degree camera's view, one grey
# material, one directional light, no shadows, fog or post-processing.
#
# Usage: Benchmarks/peers/godot3-cubes.sh BUILD-FOLDER [ROUNDS]
set -euo pipefail

usage() { echo "usage: $0 BUILD-FOLDER [ROUNDS]" >&2; exit 2; }
if [[ "${1:-}" == "--help" || "${1:-}" == "-h" ]]; then
    sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'
    exit 0
fi
[[ $# -ge 1 && $# -le 2 ]] || usage
build=$1
rounds=${2:-5}
[[ "$rounds" =~ ^[1-9][0-9]*$ ]] || usage
bench="$build/Benchmarks/SampleFrameRawGLESBenchmark"
[[ -x "$bench" ]] || { echo "$0: $bench: not built (configure with benchmarks on)" >&2; exit 1; }
if ! command -v godot3 >/dev/null || ! command -v xvfb-run >/dev/null; then
    echo "godot3-cubes: skipped: godot3 or xvfb-run is not installed (apt-get install godot3 xvfb)"
    exit 0
fi

work=$(mktemp -d /tmp/godot3-cubes-XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir "$work/project"
cat > "$work/project/project.godot" <<'GODOT'
config_version=4

[display]
window/size/width=256
window/size/height=256
window/vsync/use_vsync=false

[rendering]
quality/driver/driver_name="GLES2"
GODOT
# A SceneTree of its own: the scene is made in code, frames timed from the 60th to the 360th.
cat > "$work/project/cubes.gd" <<'GODOT'
extends SceneTree

const WARM_UP = 60
const FRAMES = 300
var frame = 0
var start = 0
var count = 0

func _initialize():
    count = int(OS.get_environment("CUBES"))
    var side = int(ceil(sqrt(count)))
    var spacing = 40.0 / side
    var mesh = CubeMesh.new()
    mesh.size = Vector3(1, 1, 1)
    var material = SpatialMaterial.new()
    material.albedo_color = Color(0.7, 0.7, 0.7)
    mesh.material = material
    for n in range(count):
        var cube = MeshInstance.new()
        cube.mesh = mesh
        cube.cast_shadow = GeometryInstance.SHADOW_CASTING_SETTING_OFF
        cube.translation = Vector3((n % side + 0.5) * spacing - 20.0, (n / side + 0.5) * spacing - 20.0, -40.0)
        cube.scale = Vector3(1, 1, 1) * spacing * 0.5
        root.add_child(cube)
    var camera = Camera.new()
    camera.fov = 60
    camera.near = 0.3
    camera.far = 100
    root.add_child(camera)
    camera.current = true
    var sun = DirectionalLight.new()
    sun.rotation_degrees = Vector3(-30, 30, 0)
    root.add_child(sun)
    var environment = Environment.new()
    environment.background_mode = Environment.BG_COLOR
    environment.background_color = Color(0.1, 0.1, 0.1)
    environment.ambient_light_color = Color(0.2, 0.2, 0.2)
    var world = WorldEnvironment.new()
    world.environment = environment
    root.add_child(world)

func _idle(_delta):
    frame += 1
    if frame == WARM_UP:
        start = OS.get_ticks_usec()
    elif frame == WARM_UP + FRAMES:
        print("frame_us %d %.1f" % [count, float(OS.get_ticks_usec() - start) / FRAMES])
        quit()
    return false
GODOT

godot_frame() {
    CUBES=$1 LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 256x256x24" \
        godot3 --path "$work/project" --video-driver GLES2 --resolution 256x256 -s cubes.gd 2>/dev/null |
        awk '$1 == "frame_us" { print $3 }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

for round in $(seq "$rounds"); do
    for count in 1000 10000; do
        us=$(godot_frame $count)
        [[ -n "$us" ]] || { echo "$0: the other engine printed no frame time for $count cubes" >&2; exit 1; }
        echo "$us" >> "$work/godot-$count"
    done
    "$bench" --benchmark_filter='SampleFrame/Cubes(1000|10000)/gles[23]/unpaced/engine' \
        --benchmark_format=csv 2>/dev/null |
        awk -F, -v dir="$work" '$1 ~ /^"SampleFrame\/Cubes/ {
            split($1, part, "/"); sub(/^Cubes/, "", part[2]); print $3 >> (dir "/orvel-" part[2] "-" part[3]) }'
    echo "round $round of $rounds done" >&2
done

load=$(cut -d' ' -f1-3 /proc/loadavg)
printf '%-8s %14s %14s %14s %10s %10s\n' cubes godot3-gles2 orvel-gles2 orvel-gles3 gles2 gles3
for count in 1000 10000; do
    godot=$(median < "$work/godot-$count")
    es2=$(median < "$work/orvel-$count-gles2")
    es3=$(median < "$work/orvel-$count-gles3")
    awk -v n="$count" -v g="$godot" -v a="$es2" -v b="$es3" \
        'BEGIN { printf "%-8s %14.1f %14.1f %14.1f %9.2fx %9.2fx\n", n, g, a, b, a / g, b / g }'
done
echo "medians of $rounds rounds, us a frame; load $load"
