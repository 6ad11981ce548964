# cmake -DSOURCE=Lit.toml -DOUTPUT=Lit.toml -P MakeInverted.cmake: writes the
# inverted Lit sample's manifest, the Lit sample with the "Lit.ColourInverter"
# image filter (Scripts/Samples/ColourInverter) on its camera, drawing through
# a material of Invert.shader.
file(READ "${SOURCE}" manifest)
string(REGEX REPLACE "(\ncomponents = \\[{ type = \"Camera\"[^\n]*)\\]\n"
  "\\1, { type = \"MonoBehaviour\", script = \"Lit.ColourInverter\", fields = { material = \"Inverter\" } }]\n"
  inverted "${manifest}")
if(inverted STREQUAL manifest)
  message(FATAL_ERROR "${SOURCE}: no line \"components = [{ type = \"Camera\" ...]\" to add the image filter to")
endif()
string(APPEND inverted "
# The inverted variant (written by Samples/Lit/MakeInverted.cmake).
[[assemblies]]
name = \"Game.dll\"

[[scripts]]
class = \"ColourInverter\"
namespace = \"Lit\"
assembly = \"Game.dll\"

[[shaders]]
source = \"Invert.shader\"

[[materials]]
name = \"Inverter\"
shader = \"Lit/Invert\"
")
file(WRITE "${OUTPUT}" "${inverted}")
