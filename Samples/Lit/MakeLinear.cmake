# cmake -DSOURCE=Lit.toml -DOUTPUT=Lit.toml -P MakeLinear.cmake: writes the
# linear colour-space Lit sample's manifest, the Lit sample with the player
# settings' colour space set to linear (1).
include(${CMAKE_CURRENT_LIST_DIR}/ReplaceOnce.cmake)
orvel_replace_once("m_ActiveColorSpace = 0\n" "m_ActiveColorSpace = 1\n"
  "no \"m_ActiveColorSpace = 0\" in [player] to set to linear")
