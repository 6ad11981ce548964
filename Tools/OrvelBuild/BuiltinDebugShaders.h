#pragma once

#include "Tools/OrvelBuild/BuiltinShaders.h"

#include <vector>

// The GI debug view's shaders, GL ES 3, GL ES 2 and Metal, one pass each:
// - "Unlit-Color.shader" ("Unlit/Color"): "_Color" flat;
// - "Internal-GIDebugTextureUV.shader" ("Hidden/GIDebug/TextureUV"): "_MainTex"
//   at the quad's second coordinates, through "orvel_LightmapST" when
//   "_StaticUV1" is 1 else "orvel_DynamicLightmapST", RGBM-decoded with
//   "_Decode_HDR".x when that is positive, and brought to the gamma screen
//   when "_ConvertToLinearSpace" is 1;
// - "Internal-GIDebugUV1sAsPositions.shader" ("Hidden/GIDebug/UV1sAsPositions"):
//   a mesh drawn at its lightmap coordinates (the baked ones when
//   "_StaticUV1" is 1, else the real-time ones) over [0, 1] in "_Color",
//   blended by its alpha.
std::vector<BuiltinShaderSource> GetBuiltinDebugShaderSources();
