#pragma once

#include "Tools/OrvelBuild/BuiltinShaders.h"

#include <vector>

// The textured shaders a game names by their built-in names, each with GL ES 3, GL ES 2 and Metal
// programs, its colour "_Color" (white by default) times "_MainTex" (white by default, at its scale
// and offset) lit by diffuse lighting:
// - "Normal-Diffuse.shader" ("Legacy Shaders/Diffuse"): per pixel on the forward path ("ForwardBase":
//   the ambient probe and the main directional light; "ForwardAdd": one more light added, point lights
//   falling off through the attenuation texture, spot lights ("SPOT") through their cookie and it), on the
//   light pre-pass ("PrePassBase": the world normal; "PrePassFinal": the ambient probe and the light buffer,
//   LDR or HDR) and per vertex on the vertex-lit path ("Vertex": ambient and up to four lights);
// - "Normal-VertexLit.shader" ("Legacy Shaders/VertexLit"): the "Vertex" pass alone, so every path
//   lights it per vertex;
// - both lit shaders end with a "Meta" pass (light mode "META", which no rendering path draws): the
//   renderer in lightmap space for the real-time GI's albedo and emission images, "_EmissionColor"
//   (black by default) written as RGBM with range 97;
// - "Unlit-Texture.shader" ("Unlit/Texture"): "_MainTex" as it is, on every path.
// The ambient probe holds linear colour: the programs that read it have an "ORVEL_COLORSPACE_GAMMA"
// variant that encodes its answer to gamma. All are opaque ("RenderType" "Opaque") and cull back faces.
std::vector<BuiltinShaderSource> GetBuiltinLitShaderSources();
