#pragma once

#include "Runtime/Lighting/ForwardLightsBlock.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"

#include <cstdint>

class ActiveLights;
class BaseRenderer;
class GrowableBuffer;
class SharedLightData;
struct CulledRenderer;
struct ObjectLightEntry;

// Turns one object's importance-sorted light list into the forward block it
// is drawn with: the base pass's main light, the per-pixel lights, at most
// four vertex lights, the rest folded into the object's probe, and the two
// fades that hide a light's move from one class to the next.

enum ForwardLightsFlags : uint8_t
{
    kForwardLightsLightmapped = 1 << 0,     // a real static lightmap index
    kForwardLightsVertexLitPass = 1 << 1,   // drawn with a vertex-lit pass only
    kForwardLightsNoAddPass = 1 << 2,       // the shader has no additional-light pass
    kForwardLightsProbeTetrahedra = 1 << 3, // light probes can be interpolated
    kForwardLightsProbePositions = 1 << 4,  // light probes can be looked up by index
};

// Filled by the render loop for each draw.
struct ForwardLightsSettings
{
    uint8_t flags = 0;
    int32_t pixelLightCount = 0; // the quality level's
    SphericalHarmonicsL2 ambientProbe;
};

// Appends one block and its light list (8 byte aligned, so blocks follow
// one another) to the buffer; false, with the buffer as it was, when it
// cannot grow. The list holds indices into the lights; the caller's list is
// not changed. A vertex-lit pass gets the first eight lights as vertex
// lights and nothing else.
bool BuildForwardLightsBlock(GrowableBuffer& output, const ObjectLightEntry* list, int32_t count,
                             const ActiveLights& lights, const CulledRenderer& object,
                             const ForwardLightsSettings& settings);

// Folds one light into the probe: a directional light at full strength, a
// point or spot light attenuated by its distance to the object's bounds
// centre (and by the bounds' size when they outgrow the range).
void AddLightToProbe(const CulledRenderer& object, const SharedLightData& light, SphericalHarmonicsL2& probe,
                     float weight);

// Whether light probes light the renderer: usage 1 with blending allowed or
// usage 2 with look-up by index allowed, and not lightmapped.
bool RendererUsesLightProbes(const BaseRenderer& renderer, bool allowBlend, bool allowByIndex);
