/*
 * Draws renderers with one replacement shader, using the sub-shader that a tag selects for each
 * material. The free functions turn the tag into an ID, make a pass on the heap, fill it from
 * culled renderers or render items and schedule it. Materials without a matching sub-shader are
 * dropped during preparation, so the sort and the draw see only usable entries. PackPassEntryKey
 * also serves the depth pass, so a change to its layout reorders both.
 */
#include "Runtime/Camera/Passes/ReplacementPass.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/BaseRenderer.h"
#include "Runtime/Camera/Culling/CameraCullingOutput.h"
#include "Runtime/Camera/RenderLoops/BatchRenderer.h"
#include "Runtime/Camera/RenderLoops/ForwardRendering.h"
#include "Runtime/Camera/RenderLoops/ParallelIntroSort.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/Vesperine/RuntimeShader.h"
#include "Runtime/Shaders/Vesperine/ShaderPass.h"
#include "Runtime/Shaders/Vesperine/ShaderTags.h"
#include "Runtime/Shaders/Vesperine/SubShader.h"

#include <bit>
#include <new>

namespace
{
float ViewDepth(const Matrix4x4f& worldToCamera, const CulledRenderer& culled)
{
    // Measures along the camera's third axis and not in a straight line: two renderers side by
    // side get the same depth however far apart they are.
    const Vector3f& center = culled.worldBounds.m_Center;
    return worldToCamera.Get(2, 0) * center.x + worldToCamera.Get(2, 1) * center.y +
           worldToCamera.Get(2, 2) * center.z + worldToCamera.Get(2, 3);
}

int32_t TagID(const char* tag)
{
    // Null is taken like an empty string; both mean that no tag was given.
    return tag != nullptr && tag[0] != '\0' ? ShaderTagNameToID(tag) : -1;
}

// A slot naming no material draws with the default material.
Orvel::Material* MaterialOfSlot(const BaseRenderer& renderer, int32_t slot)
{
    // An ID that no longer resolves is treated like an empty slot. The callers dereference the
    // result without a test, so they rely on the default material being there.
    Object* object =
        DereferenceInstanceIDOfClass(renderer.GetMaterial(slot).GetInstanceID(), Orvel::Material::kClassID);
    return object != nullptr ? static_cast<Orvel::Material*>(object) : Orvel::Material::GetDefault();
}
} // namespace

bool ReplacementEntryLess::operator()(const ReplacementPassEntry& a, const ReplacementPassEntry& b) const
{
    // An entry with sorting key 1 and packed key 900 goes before one with 2 and 10. With both keys
    // equal, renderer order 3 goes before 1. Entries equal in all three compare false both ways,
    // as a sort needs.
    if (a.sortingKey != b.sortingKey)
        return a.sortingKey < b.sortingKey;
    if (a.packedKey != b.packedKey)
        return a.packedKey < b.packedKey;
    return a.rendererOrder > b.rendererOrder;
}

uint32_t PackPassEntryKey(int32_t subShader, uint32_t staticBatchID, float depth, int32_t materialID)
{
    // The shift keeps the sign, the eight exponent bits and the top mantissa bit. For one sign
    // these grow with the magnitude, so no depth range is needed: 1.0 gives 254, 1.5 gives 255,
    // and everything from 2.0 up to just below 3.0 gives 256. A negative depth has the sign bit
    // set and lands behind the positive ones.
    const uint32_t depthBits = std::bit_cast<uint32_t>(depth) >> 22;
    // Sub-shader 1, batch 2, depth 1.0 and material ID 6 give 0x08000000 | 0x00100000 | 0x0001FC00
    // | 0x30 = 0x0811FC30. The masks keep batch, depth and material out of the fields above them,
    // so batches 1 and 257 share a value. That affects order only, since the entry holds the full
    // sub-shader and material.
    return (uint32_t(subShader) << 27) | ((staticBatchID & 0xFFu) << 19) | ((depthBits & 0x3FFu) << 9) |
           (((uint32_t(materialID) >> 1) & 0x1Fu) << 4);
}

ReplacementPass::ReplacementPass() : m_Context(kMemShader), m_Entries(kMemTempJobAlloc)
{
}

void ReplacementPass::PrepareFromVisible(const Camera& camera, const dynamic_array<CulledRenderer>& visible,
                                         Shader& replacement, int32_t tag)
{
    m_ViewMatrix = camera.GetWorldToCameraMatrix();
    // Must be set before the loop, as AddMaterial copies it into each entry.
    m_Replacement = &replacement;
    // Null matches no material, so the first slot is certain to call Choose.
    m_ChosenMaterial = nullptr;
    m_Entries.reserve(visible.size());
    for (const CulledRenderer& culled : visible)
    {
        const BaseRenderer& renderer = *culled.renderer;
        const float depth = ViewDepth(m_ViewMatrix, culled);
        // Read from the renderer itself, because this path does not refresh the draw state in the
        // culling's records.
        const uint32_t staticBatchID = renderer.GetStaticBatchMeshID();
        const int32_t count = renderer.GetMaterialCount();
        for (int32_t slot = 0; slot < count; ++slot)
        {
            Orvel::Material* material = MaterialOfSlot(renderer, slot);
            if (material != m_ChosenMaterial)
                Choose(*material, replacement, tag);
            AddMaterial(*material, culled, renderer.GetSubsetIndex(slot), staticBatchID, depth);
        }
    }
}

void ReplacementPass::PrepareFromItems(const Camera& camera, const RenderItemList& items, Shader& replacement,
                                       int32_t tag)
{
    m_ViewMatrix = camera.GetWorldToCameraMatrix();
    m_Replacement = &replacement;
    m_ChosenMaterial = nullptr;
    m_Entries.reserve(items.size());
    for (const RenderItem& item : items)
    {
        // Items that follow each other with one material share a single tag lookup.
        if (item.material != m_ChosenMaterial)
            Choose(*item.material, replacement, tag);
        AddMaterial(*item.material, *item.node, item.subsetIndex, uint32_t(item.staticBatchKey),
                    item.sortDistance);
    }
}

void ReplacementPass::Choose(const Orvel::Material& material, const Shader& replacement, int32_t tag)
{
    m_ChosenMaterial = &material;
    m_ChosenSubShader = FindReplacementSubShader(material, replacement, tag);
}

void ReplacementPass::AddMaterial(Orvel::Material& material, const CulledRenderer& culled,
                                  int32_t subsetIndex, uint32_t staticBatchID, float depth)
{
    // Negative means the replacement has no sub-shader for this material, so the renderer is left
    // out for this slot alone.
    if (m_ChosenSubShader < 0)
        return;
    const BaseRenderer& renderer = *culled.renderer;
    ReplacementPassEntry& entry = *m_Entries.emplace_back();
    entry.packedKey = PackPassEntryKey(m_ChosenSubShader, staticBatchID, depth, material.GetInstanceID());
    entry.subShader = m_ChosenSubShader;
    entry.node = &culled;
    entry.material = &material;
    entry.shader = m_Replacement;
    entry.subsetIndex = subsetIndex;
    // Taken now, so that the sort jobs compare plain values and don't have to reach into the
    // renderer.
    entry.sortingKey = renderer.GetSortKey();
    entry.rendererOrder = renderer.GetSecondarySortKey();
}

void ReplacementPass::Schedule(const ShaderPassContext& context)
{
    m_Context.CopyFrom(context);
    // Sorts the array in place; it must stay unchanged until the draw, which gets the fence to
    // wait on.
    m_SortFence = StartParallelSort(m_Entries.data(), m_Entries.size(), ReplacementEntryLess{});
    GfxDevice& device = GetGfxDevice();
    device.ExecuteAsyncCommand(&ReplacementPass::Execute, this, &m_SortFence);
    // Comes after the command is handed over, because the command still needs the pass. No member
    // may be used after this line.
    device.ReleaseAsyncCommandArg(this);
}

void ReplacementPass::Execute(GfxDeviceAsyncCommandArg* argument)
{
    static_cast<ReplacementPass*>(argument)->Draw();
}

void ReplacementPass::Draw()
{
    GfxDevice& device = GetGfxDevice();
    BatchRenderer batch(nullptr);
    device.SetViewMatrix(m_ViewMatrix);
    for (const ReplacementPassEntry& entry : m_Entries)
    {
        const CulledRenderer& node = *entry.node;
        // Set for each entry, since entries share no state here, and before the passes below are
        // applied with this context.
        SetLODFade(node.lodFade, m_Context.value);
        SetOddNegativeScale((node.transformType & 4) != 0);
        const Vesperine::RuntimeShader* runtime = entry.shader->GetRuntimeShader();
        // The index was chosen during preparation; it is checked against the shader's present
        // sub-shaders before GetSubShader uses it.
        if (runtime == nullptr || entry.subShader >= runtime->GetSubShaderCount())
            continue;
        const Vesperine::SubShader& subShader = runtime->GetSubShader(entry.subShader);
        for (int32_t passIndex = 0; passIndex < subShader.GetPassCount(); ++passIndex)
        {
            Vesperine::Pass* pass = subShader.GetPass(passIndex);
            const ChannelAssigns* channels =
                entry.material->SetPassWithShader(pass, m_Context, entry.shader, passIndex);
            // A pass that gives no channels is skipped, and the remaining passes of the sub-shader
            // are still tried. The zero flags leave out kCanBatch.
            if (channels != nullptr)
                batch.RenderRenderer(*node.renderer, node.worldMatrix, node.transformType, entry.subsetIndex,
                                     BatchPass{pass, channels, 0});
        }
    }
}

void RenderReplacementFromVisible(const dynamic_array<CulledRenderer>& visible, Shader& replacement,
                                  const char* tag, const ShaderPassContext& context)
{
    const Camera* camera = GetRenderManager()->GetCurrentCamera();
    // Leaves before the allocation, so there is no pass to release on this path.
    if (camera == nullptr)
        return;
    ReplacementPass* pass = OrvelNew<ReplacementPass>(kMemTempJobAlloc);
    pass->PrepareFromVisible(*camera, visible, replacement, TagID(tag));
    pass->Schedule(context);
}

void RenderReplacementFromItems(const RenderItemList& items, Shader& replacement, const char* tag,
                                const ShaderPassContext& context)
{
    const Camera* camera = GetRenderManager()->GetCurrentCamera();
    if (camera == nullptr)
        return;
    ReplacementPass* pass = OrvelNew<ReplacementPass>(kMemTempJobAlloc);
    // The tag is resolved once here, and preparation works with the ID.
    pass->PrepareFromItems(*camera, items, replacement, TagID(tag));
    pass->Schedule(context);
}
