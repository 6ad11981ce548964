# cmake -DSOURCE=Lit.toml -DOUTPUT=Lit.toml -P MakeAnimated.cmake: writes the
# animated Lit sample's manifest, the Lit sample whose sun plays the clip
# "Dim" automatically: over its first second the light's intensity falls in a
# line from 1 to 0.5 and its colour's green from 1 to 0 (two keys each, their
# slopes the line's), then holds.
file(READ "${SOURCE}" manifest)
set(light "components = [{ type = \"Light\", fields = { m_Type = 1,")
set(animated "components = [{ type = \"Animation\", fields = { m_Animation = \"Dim\", m_Animations = [\"Dim\"], m_PlayAutomatically = true, m_CullingType = 0 } }, { type = \"Light\", fields = { m_Type = 1,")
string(REPLACE "${light}" "${animated}" rewritten "${manifest}")
if(rewritten STREQUAL manifest)
  message(FATAL_ERROR "${SOURCE}: no directional light's components to give the clip")
endif()
set(clip "# The sun's clip (written by Samples/Lit/MakeAnimated.cmake).
[[animationClips]]
name = \"Dim\"
wrapMode = 8
float = [
  { attribute = \"m_Intensity\", type = \"Light\", keys = [{ time = 0.0, value = 1.0, inSlope = -0.5, outSlope = -0.5 }, { time = 1.0, value = 0.5, inSlope = -0.5, outSlope = -0.5 }] },
  { attribute = \"m_Color.g\", type = \"Light\", keys = [{ time = 0.0, value = 1.0, inSlope = -1.0, outSlope = -1.0 }, { time = 1.0, value = 0.0, inSlope = -1.0, outSlope = -1.0 }] },
]

[[scenes]]
")
string(REPLACE "[[scenes]]\n" "${clip}" animatedManifest "${rewritten}")
if(animatedManifest STREQUAL rewritten)
  message(FATAL_ERROR "${SOURCE}: no [[scenes]] to put the clip before")
endif()
file(WRITE "${OUTPUT}" "${animatedManifest}")
