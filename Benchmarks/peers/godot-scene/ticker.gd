# The engine's scene benchmark script: an int and a string set in the scene;
# each _process reads the int and writes it back one higher.
extends Spatial

export var count = 0
export var label = "ticker"


func _process(_delta):
	count = count + 1
