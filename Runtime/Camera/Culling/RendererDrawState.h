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
    // What it draws is found afresh on every read (a mesh named by
    // reference that may go without telling the renderer): a copy kept
    // across frames could point at a destroyed mesh.
    kRendererDrawReadEachFrame = 4,
};

// What the draw loops read of a visible renderer (BaseRenderer::FillDrawState).
// The renderer scene keeps one per node, taken whenever the node is refreshed;
// culling copies it into its records, and the draws take it from the renderer
// only where that copy may be out of date (UpdateCulledDrawState), so the
// loops walk the culling records instead of chasing each renderer. The
// pointers are the renderer's own and are not counted: a record's are valid
// for that frame's drawing only.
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
    uint8_t castShadows = 1;     // as BaseRenderer::GetCastShadows
    // The order keys and the material slot of a renderer with at most one
    // (the frame's items read further slots from the renderer).
    uint16_t secondarySortKey = 0;
    uint32_t sortKey = 0;
    float sortBias = 0.0f; // subtracted from the sort distance
    int32_t materialCount = 0;
    int32_t firstMaterialID = 0; // slot 0's instance ID (0: none)
    int32_t firstSubsetIndex = 0;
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
