#pragma once

#include <cstdint>

class LightmapSettings;
class ShaderPropertySheet;
struct ShaderPassContext;

// What a pass drawing a lightmapped object reads of its lightmaps: the
// textures in the device's built-in lightmap entries and the lightmap
// keywords of the pass context. Main thread.

// Indices 0xFFFE and 0xFFFF name no lightmap.
constexpr uint32_t kFirstReservedLightmapIndex = 0xFFFE;

// The static index (low 16 bits of the pair) binds "orvel_Lightmap" and, in
// a directional mode, "orvel_LightmapInd"; "LIGHTMAP_ON" or "LIGHTMAP_OFF",
// "DIRLIGHTMAP_COMBINED", "DIRLIGHTMAP_SEPARATE" or "DIRLIGHTMAP_OFF" follow.
// The dynamic index (high 16 bits) binds "orvel_DynamicLightmap" (texture 0
// of that atlas in the real-time table) and "DYNAMICLIGHTMAP_ON" while the
// table holds a texture for it, else "DYNAMICLIGHTMAP_OFF".
// Without settings every lightmap keyword is the "OFF" one.
void SetupPassLightmaps(const LightmapSettings* settings, uint32_t lightmapIndices,
                        ShaderPassContext& context);

// "orvel_Lightmap_HDR" and "orvel_DynamicLightmap_HDR" into the sheet (the
// defaults of no lightmap without settings).
void SetLightmapDecodeValues(const LightmapSettings* settings, ShaderPropertySheet& sheet);
