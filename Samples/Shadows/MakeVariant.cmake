# cmake -DSOURCE=Shadows.toml -DOUTPUT=Shadows.toml -DVARIANT=NAME -P MakeVariant.cmake:
# writes a variant of the Shadows sample's manifest, its sun and path as
# named: Stable4Soft (four stable cascades, soft shadows, depth bias 0.08), Direct (no
# screen-space mask, so one cascade sampled directly; soft), PrePass4 (the
# light pre-pass, four close cascades, hard shadows), SpotHard (a spot light
# 12 units from the middle of the ground, looking at it along the sun's
# direction, its cone 90 degrees, in place of the sun; hard shadows),
# PrePassPoint (the light pre-pass with a point light 4 units above the ground
# at (-6, -2), its depth bias 0.15, in place of the sun; hard shadows),
# PrePassSpot (SpotHard's light on the light pre-pass), PointSoft
# (the forward path with soft shadows of a point light as PrePassPoint's, but
# 4 units up at (-5, -9), behind the sphere) or PrePassPointSoft (PointSoft's
# light on the light pre-pass).
include(${CMAKE_CURRENT_LIST_DIR}/../ManifestVariant.cmake)
if(VARIANT STREQUAL "Stable4Soft")
  rewrite("shadowCascades = 2, shadowProjection = 0," "shadowCascades = 4, shadowProjection = 1,")
  # The filter's outer taps lie 2 to 2.8 texels from the pixel; in the far cascade's texels the ground's
  # slope towards the sun outruns the default depth bias (0.05) there, so the sun's bias is larger.
  rewrite("m_Shadows = { m_Type = 1," "m_Shadows = { m_Type = 2, m_Bias = 0.08,")
elseif(VARIANT STREQUAL "Direct")
  rewrite("screenSpaceShadows = true" "screenSpaceShadows = false")
  rewrite("m_Shadows = { m_Type = 1," "m_Shadows = { m_Type = 2,")
elseif(VARIANT STREQUAL "PrePass4")
  rewrite("shadowCascades = 2," "shadowCascades = 4,")
  rewrite("m_RenderingPath = 1," "m_RenderingPath = 2,")
elseif(VARIANT STREQUAL "SpotHard" OR VARIANT STREQUAL "PrePassSpot")
  rewrite("rotation = [0.2988362, 0.6408564, -0.2988362, 0.6408564]"
          "position = [-7.7134524, 9.1925324, 0.0]\nrotation = [0.2988362, 0.6408564, -0.2988362, 0.6408564]")
  rewrite("m_Type = 1, m_Intensity = 1.0, m_Shadows" "m_Type = 0, m_Intensity = 1.0, m_Range = 30.0, m_SpotAngle = 90.0, m_Shadows")
  if(VARIANT STREQUAL "PrePassSpot")
    rewrite("m_RenderingPath = 1," "m_RenderingPath = 2,")
  endif()
elseif(VARIANT STREQUAL "PrePassPoint" OR VARIANT MATCHES "^(PrePass)?PointSoft$")
  if(VARIANT MATCHES "PointSoft$")
    # Behind the sphere as the camera sees it, so its shadow is large enough for the soft filter's wider margins.
    rewrite("rotation = [0.2988362, 0.6408564, -0.2988362, 0.6408564]" "position = [-5.0, 4.0, -9.0]")
  else()
    rewrite("rotation = [0.2988362, 0.6408564, -0.2988362, 0.6408564]" "position = [-6.0, 4.0, -2.0]")
  endif()
  rewrite("m_Type = 1, m_Intensity = 1.0, m_Shadows" "m_Type = 2, m_Intensity = 1.0, m_Range = 30.0, m_Shadows")
  # The far ground meets the light at a grazing angle, where the default depth bias (0.05) leaves acne.
  if(VARIANT MATCHES "PointSoft$")
    rewrite("m_Shadows = { m_Type = 1," "m_Shadows = { m_Type = 2, m_Bias = 0.15,")
  else()
    rewrite("m_Shadows = { m_Type = 1," "m_Shadows = { m_Type = 1, m_Bias = 0.15,")
  endif()
  if(VARIANT MATCHES "^PrePass")
    rewrite("m_RenderingPath = 1," "m_RenderingPath = 2,")
  endif()
else()
  message(FATAL_ERROR "unknown Shadows variant \"${VARIANT}\"")
endif()
write_variant(Samples/Shadows/MakeVariant.cmake)
