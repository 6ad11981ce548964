# cmake -DSOURCE=IN.toml -DOUTPUT=OUT.toml -DVARIANT=NAME -P MakeVariant.cmake:
# writes a variant of a RealtimeGI manifest: SkyTrilight (of the sky variant:
# the trilight ambient, sky, equator and ground of three colours), Skybox (of
# the sky variant: the skybox material "Sky" as the ambient source) or
# TexturedWall (of the RealtimeGI sample: the wall's material white over the
# texture "halves.png", its left half red and its right half blue, point
# sampled, so only the meta pass's albedo gives the floor each half's colour).
include(${CMAKE_CURRENT_LIST_DIR}/../ManifestVariant.cmake)
set(flat "m_AmbientMode = 3, m_AmbientIntensity = 1.0, m_AmbientSkyColor = { r = 0.8, g = 0.6, b = 0.4, a = 1.0 }")
if(VARIANT STREQUAL "SkyTrilight")
  rewrite("${flat}" "m_AmbientMode = 1, m_AmbientIntensity = 1.0, m_AmbientSkyColor = { r = 0.6, g = 0.6, b = 0.8, a = 1.0 }, m_AmbientEquatorColor = { r = 0.8, g = 0.4, b = 0.2, a = 1.0 }, m_AmbientGroundColor = { r = 0.2, g = 0.8, b = 0.4, a = 1.0 }")
elseif(VARIANT STREQUAL "Skybox")
  rewrite("${flat}" "m_AmbientMode = 0, m_AmbientIntensity = 1.0, m_SkyboxMaterial = \"Sky\"")
elseif(VARIANT STREQUAL "TexturedWall")
  rewrite("name = \"Wall\"\nshader = \"Legacy Shaders/Diffuse\"\ncolors = { _Color = [0.8, 0.2, 0.2, 1.0] }"
          "name = \"Wall\"\nshader = \"Legacy Shaders/Diffuse\"\ncolors = { _Color = [1.0, 1.0, 1.0, 1.0] }\ntextures = { _MainTex = \"Halves\" }\n\n[[textures]]\nname = \"Halves\"\nsource = \"halves.png\"\nfilter = \"point\"\nwrap = \"clamp\"\nmipmaps = false")
else()
  message(FATAL_ERROR "unknown RealtimeGI variant \"${VARIANT}\"")
endif()
string(TOLOWER "${VARIANT}" lower)
string(REGEX REPLACE "identifier = \"com\\.orvel\\.samples\\.realtimegi[a-z]*\"" "identifier = \"com.orvel.samples.realtimegi${lower}\"" variant "${variant}")
string(REGEX REPLACE "productName = \"RealtimeGI[A-Za-z]*\"" "productName = \"RealtimeGI${VARIANT}\"" variant "${variant}")
write_variant(Samples/RealtimeGI/MakeVariant.cmake)
