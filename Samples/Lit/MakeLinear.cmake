# cmake -DSOURCE=Lit.toml -DOUTPUT=Lit.toml -P MakeLinear.cmake: writes the
# linear colour-space Lit sample's manifest, the Lit sample with the player
# settings' colour space set to linear (1).
file(READ "${SOURCE}" manifest)
string(REPLACE "m_ActiveColorSpace = 0\n" "m_ActiveColorSpace = 1\n" linear "${manifest}")
if(linear STREQUAL manifest)
  message(FATAL_ERROR "${SOURCE}: no \"m_ActiveColorSpace = 0\" in [player] to set to linear")
endif()
file(WRITE "${OUTPUT}" "${linear}")
