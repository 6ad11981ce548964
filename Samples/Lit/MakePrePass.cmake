# cmake -DSOURCE=Lit.toml -DOUTPUT=Lit.toml -P MakePrePass.cmake: writes the
# light pre-pass Lit sample's manifest, the Lit sample with its camera on
# rendering path 2 and the graphics settings' pre-pass lighting shader named
# as the built-in Hidden/Internal-PrePassLighting (the default a manifest
# without [graphics] gets too). The Builtin sample's pre-pass variant is
# written from Builtin.toml the same way.
file(READ "${SOURCE}" manifest)
string(REPLACE "m_RenderingPath = 1," "m_RenderingPath = 2," prepass "${manifest}")
if(prepass STREQUAL manifest)
  message(FATAL_ERROR "${SOURCE}: no \"m_RenderingPath = 1,\" on the camera to set to the light pre-pass")
endif()
string(APPEND prepass "
# The light pre-pass variant (written by Samples/Lit/MakePrePass.cmake).
[graphics]
legacyDeferred = \"Hidden/Internal-PrePassLighting\"
")
file(WRITE "${OUTPUT}" "${prepass}")
