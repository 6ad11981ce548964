#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"

#include <cstdint>

// One visible reflection probe as the deferred reflections draw it.
struct ReflectionProbeData
{
    int32_t importance = 1;
    float blendDistance = 0.0f;
    AABB bounds;
    bool boxProjection = false;
    int32_t textureID = 0; // 0: none
    Vector4f hdrDecode{1, 1, 0, 0};
    Vector3f position;
    Vector3f size; // orders probes of equal importance, longer first
};

// What a camera reflects: the default reflection (the built-in black cube
// until probes are baked) and the visible probes.
struct ReflectionProbesView
{
    int32_t defaultTextureID = 0;
    Vector4f defaultHDRDecode{1, 1, 0, 0};
    dynamic_array<ReflectionProbeData> probes{kMemTempAlloc};
};

// No probe components exist yet: no visible probe, the default reflection only.
void GetReflectionProbes(ReflectionProbesView& view);
