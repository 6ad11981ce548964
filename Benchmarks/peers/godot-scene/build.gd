# Writes the peer's scenes, as the engine's scene-load benchmark lays them
# out: a root and 9,999 children with their positions set, plain
# (plain.scn) and with the ticker script on every node (scripted.scn).
extends SceneTree

const COUNT = 10000


func make_scene(path, script):
	var root = Spatial.new()
	root.name = "Root"
	if script != null:
		root.set_script(script)
		root.set("count", 0)
		root.set("label", "label")
	for i in range(1, COUNT):
		var node = Spatial.new()
		node.name = "Object%d" % i
		node.translation = Vector3(i, i % 7, -(i % 13))
		if script != null:
			node.set_script(script)
			node.set("count", i)
			node.set("label", "label")
		root.add_child(node)
		node.owner = root
	var packed = PackedScene.new()
	var packed_status = packed.pack(root)
	var saved_status = ResourceSaver.save(path, packed)
	root.free()
	if packed_status != OK or saved_status != OK:
		printerr("build.gd: %s was not written" % path)
		return false
	return true


func _initialize():
	var written = make_scene("res://plain.scn", null) and make_scene("res://scripted.scn", load("res://ticker.gd"))
	print("peer built %s" % ("yes" if written else "no"))
	quit()
