# cmake -DSOURCE=Builtin.toml -DOUTPUT=Builtin.toml -P MakeVertexLit.cmake:
# writes the vertex-lit Builtin sample's manifest, the Builtin sample with its
# camera on rendering path 0, where every shader draws its "Vertex" pass.
include(${CMAKE_CURRENT_LIST_DIR}/../Lit/ReplaceOnce.cmake)
orvel_replace_once("m_RenderingPath = 1," "m_RenderingPath = 0,"
  "no \"m_RenderingPath = 1,\" on the camera to set to vertex lit")
