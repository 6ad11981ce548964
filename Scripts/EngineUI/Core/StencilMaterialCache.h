#pragma once

#include "Scripts/EngineAPI/Rendering/Material.h"

// Copies of a material with stencil and colour-mask settings, shared: every Add with the same base material
// (engine identity) and the same seven settings returns the same copy and counts one more user; Remove
// gives one back and the last one destroys the copy. A reference of 0 or less with all colour channels,
// or no base material, needs no copy: the base comes back and nothing is counted. A base whose shader
// lacks one of the stencil properties comes back unchanged, with a warning each time. Operations: 0 keep,
// 1 zero, 2 replace; comparisons: 3 equal, 8 always; colour mask 15 all channels. Main thread only.
namespace OrvelEngine::UI
{
class StencilMaterialEntry : public calvex::MObject
{
    CALVEX_CLASS(StencilMaterialEntry, calvex::MObject);

public:
    calvex::Ref<Material> sourceMaterial;
    calvex::Ref<Material> stencilCopy;
    int32_t refCount = 0;
    int32_t stencilRef = 0;
    int32_t stencilOp = 0;
    int32_t stencilCompare = 8;
    int32_t readMask = 0;
    int32_t writeMask = 0;
    bool alphaClip = false;
    int32_t colorWriteMask = 0;
};

class StencilMaterialCache : public calvex::MObject
{
    CALVEX_CLASS(StencilMaterialCache, calvex::MObject);

public:
    static calvex::Ref<Material> Add(calvex::Ref<Material> baseMaterial, int32_t stencilId, int32_t operation,
                                     int32_t compare, int32_t colorWriteMask, int32_t readMask,
                                     int32_t writeMask);
    static calvex::Ref<Material> Add(calvex::Ref<Material> baseMaterial, int32_t stencilId, int32_t operation,
                                     int32_t compare, int32_t colorWriteMask)
    {
        return Add(std::move(baseMaterial), stencilId, operation, compare, colorWriteMask, 255, 255);
    }
    // Kept for old callers: always none.
    [[deprecated("Use Material.Add instead.")]] static calvex::Ref<Material>
    Add(calvex::Ref<Material> /*baseMaterial*/, int32_t /*stencilId*/)
    {
        return nullptr;
    }
    // None, or a material no entry holds, is ignored.
    static void Remove(calvex::Ref<Material> customMaterial);
    // Every copy, whatever its count.
    static void DestroyAll();
    // How many copies are alive (for tests and checks).
    static int32_t EntryCount();
};
} // namespace OrvelEngine::UI
