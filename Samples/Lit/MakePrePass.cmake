# cmake -DSOURCE=Lit.toml -DOUTPUT=Lit.toml -P MakePrePass.cmake: writes the
# light pre-pass Lit sample's manifest, the Lit sample with its camera on
# rendering path 2 and the graphics settings' pre-pass lighting shader set
# to Lit/PrePassLight (PrePassLight.shader).
file(READ "${SOURCE}" manifest)
string(REPLACE "m_RenderingPath = 1," "m_RenderingPath = 2," prepass "${manifest}")
if(prepass STREQUAL manifest)
  message(FATAL_ERROR "${SOURCE}: no \"m_RenderingPath = 1,\" on the camera to set to the light pre-pass")
endif()
string(APPEND prepass "
# The light pre-pass variant (written by Samples/Lit/MakePrePass.cmake).
[graphics]
legacyDeferred = \"Lit/PrePassLight\"

[[shaders]]
source = \"PrePassLight.shader\"
")
file(WRITE "${OUTPUT}" "${prepass}")
