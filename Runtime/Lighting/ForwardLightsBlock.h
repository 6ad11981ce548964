#pragma once

#include "Runtime/Math/SphericalHarmonicsL2.h"

#include <cstdint>

struct ActiveLight;

// The lights one object is drawn with on the forward path: the main light of
// the base pass, then in the list that follows the block in its buffer the
// additional (per-pixel) lights and after them the vertex lights. f0 fades the
// last per-pixel light (its repeat as the first vertex light gets 1 - f0), f1
// the last vertex light.
struct ForwardLightsBlock
{
    SphericalHarmonicsL2 probe;
    const ActiveLight* mainLight = nullptr;
    int32_t additionalLightCount = 0;
    int32_t vertexLightCount = 0;      // at most 4
    float lastAddLightBlend = 1.0f;    // f0
    float lastVertexLightBlend = 1.0f; // f1

    // The light list stored right after the block.
    const ActiveLight* const* GetLights() const
    {
        return reinterpret_cast<const ActiveLight* const*>(this + 1);
    }
};
static_assert(sizeof(ForwardLightsBlock) % alignof(const ActiveLight*) == 0);
