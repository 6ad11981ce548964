# Notes when its _process runs: placed first and last of a frame's process
# pass, two of these time the pass.
extends Node

var marks = []


func _process(_delta):
	marks.append(OS.get_ticks_usec())
