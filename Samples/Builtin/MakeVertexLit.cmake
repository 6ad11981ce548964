# cmake -DSOURCE=Builtin.toml -DOUTPUT=Builtin.toml -P MakeVertexLit.cmake:
# writes the vertex-lit Builtin sample's manifest, the Builtin sample with its
# camera on rendering path 0, where every shader draws its "Vertex" pass.
file(READ "${SOURCE}" manifest)
string(REPLACE "m_RenderingPath = 1," "m_RenderingPath = 0," vertexlit "${manifest}")
if(vertexlit STREQUAL manifest)
  message(FATAL_ERROR "${SOURCE}: no \"m_RenderingPath = 1,\" on the camera to set to vertex lit")
endif()
file(WRITE "${OUTPUT}" "${vertexlit}")
