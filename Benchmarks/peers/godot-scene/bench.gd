# Times the peer's rows: loading a scene file, instancing it and adding it to
# the tree (plain and scripted), the median of ORVEL_PEER_RUNS rounds; and
# one frame's _process pass over the scripted scene's 10,000 nodes, from the
# first node's call to the last's, and the whole frame, from one pass's
# start to the next's, the medians of 100 frames.
extends SceneTree

const WARM_UP_FRAMES = 10
const MEASURED_FRAMES = 100

var runs = 5
var reported = false
var first
var last


func median(values):
	values.sort()
	return values[values.size() / 2]


func load_instance_add(path):
	var start = OS.get_ticks_usec()
	var packed = ResourceLoader.load(path, "", true)
	var node = packed.instance()
	root.add_child(node)
	var elapsed = (OS.get_ticks_usec() - start) / 1000.0
	root.remove_child(node)
	node.free()
	return elapsed


func time_load(path):
	var times = []
	for i in range(runs):
		times.append(load_instance_add(path))
	return median(times)


func add_mark(priority):
	var mark = Node.new()
	mark.set_script(load("res://mark.gd"))
	mark.process_priority = priority
	root.add_child(mark)
	return mark


func _initialize():
	var asked = OS.get_environment("ORVEL_PEER_RUNS")
	if asked.is_valid_integer() and int(asked) > 0:
		runs = int(asked)
	print("peer load_plain_ms %.3f" % time_load("res://plain.scn"))
	print("peer load_scripted_ms %.3f" % time_load("res://scripted.scn"))
	root.add_child(ResourceLoader.load("res://scripted.scn").instance())
	first = add_mark(-1000000)
	last = add_mark(1000000)


func _idle(_delta):
	if reported or last.marks.size() < WARM_UP_FRAMES + MEASURED_FRAMES:
		return
	var passes = []
	var frames = []
	for i in range(WARM_UP_FRAMES, WARM_UP_FRAMES + MEASURED_FRAMES):
		passes.append((last.marks[i] - first.marks[i]) / 1000.0)
		frames.append((first.marks[i] - first.marks[i - 1]) / 1000.0)
	print("peer process_pass_ms %.4f" % median(passes))
	print("peer frame_ms %.4f" % median(frames))
	reported = true
	quit()
