#pragma once

#include "Runtime/Math/Vector4f.h"

#include <cstdint>

class BaseRenderer;
class Mesh;
class ShaderPropertySheet;

enum RendererDrawFlags : uint8_t
{
    kRendererDrawCanBatch = 1,
    kRendererDrawReceiveShadows = 2,
};

// What the draw loops read of a visible renderer, copied out of it once per
// camera frame (BaseRenderer::FillDrawState, when the frame's items are made,
// and by a depth texture drawn before them) so the loops walk the culling
// records instead of chasing each renderer again per draw. Valid for that
// frame's drawing only: the pointers are the renderer's own and are not counted.
struct RendererDrawState
{
    // What every draw reads first, then what only lightmapped draws read.
    const Mesh* mesh = nullptr;           // what a mesh-drawing renderer draws; null: nothing
    const Mesh* additionalMesh = nullptr; // its second vertex streams
    const ShaderPropertySheet* customProperties = nullptr;
    uint32_t customPropertyHash = 0; // 0 without properties
    uint32_t meshBatchKey = 0;
    uint32_t staticBatchMeshID = 0;
    uint8_t rendererType = 0;
    uint8_t flags = 0; // RendererDrawFlags
    uint16_t lightmapIndex = 0xFFFF;
    uint16_t dynamicLightmapIndex = 0xFFFF;
    uint8_t lightProbeUsage = 0; // 1 blended probes, 2 probes by index
    Vector4f lightmapST{1, 1, 0, 0};
    Vector4f dynamicLightmapST{1, 1, 0, 0};

    bool CanBatch() const { return (flags & kRendererDrawCanBatch) != 0; }
    bool ReceivesShadows() const { return (flags & kRendererDrawReceiveShadows) != 0; }
    // Light probes light the renderer when its usage is allowed and it has no lightmap.
    bool UsesLightProbes(bool allowBlend, bool allowByIndex) const
    {
        constexpr uint16_t kFirstNoLightmap = 0xFFFE;
        const bool allowed = (lightProbeUsage == 1 && allowBlend) || (lightProbeUsage == 2 && allowByIndex);
        return allowed && lightmapIndex >= kFirstNoLightmap && dynamicLightmapIndex >= kFirstNoLightmap;
    }
};
