/*
 * Draws opaque renderers into depth with the shadow-caster pass of their own shader or of a
 * replacement. The two free functions at the end make a pass on the heap, fill its entries from
 * culled renderers or from render items, and schedule it. Preparation settles the shader once per
 * run of one material and packs that choice with batch and depth into a sort key. The entries are
 * then sorted on jobs and drawn in key order, which brings equal draw states together for
 * batching. Preparation must come before Schedule, and the pass must not be touched afterwards.
 */
#include "Runtime/Camera/Passes/DepthPass.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/BaseRenderer.h"
#include "Runtime/Camera/Culling/CameraCullingOutput.h"
#include "Runtime/Camera/Passes/ReplacementPass.h"
#include "Runtime/Camera/RenderLoops/BatchRenderer.h"
#include "Runtime/Camera/RenderLoops/ForwardRendering.h"
#include "Runtime/Camera/RenderLoops/ParallelIntroSort.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Device/BuiltinShaderParamNames.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/DeviceSupport/ShaderPropertySheet.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/Vesperine/RuntimeShader.h"
#include "Runtime/Shaders/Vesperine/ShaderPass.h"

namespace
{
constexpr int32_t kShadowsOff = 5;
constexpr int32_t kShadowsDepth = 6;
constexpr int32_t kShadowsScreen = 7;
constexpr int32_t kShadowsCube = 8;
constexpr int32_t kShadowsSoft = 9;
constexpr int32_t kShadowsSplitSpheres = 10;
constexpr int32_t kShadowsNative = 11;

// A directional light with hard shadows sampled from its map directly: what
// the shadow-caster programs are compiled for when they draw depth.
void SetDirectionalHardShadowKeywords(ShaderKeywordSet& keywords)
{
    // Native is switched off here and put back below only where the device has shadow samplers, so
    // a setting carried in by the caller's context does not survive. The loop has to run before
    // the enables.
    for (int32_t keyword : {kShadowsOff, kShadowsSoft, kShadowsNative, kShadowsScreen, kShadowsCube})
        keywords.Disable(keyword);
    const QualitySettings* quality = GetQualitySettingsIfExists();
    // Missing quality settings count like projection 1 and take the split-sphere variant.
    if (quality == nullptr || quality->GetCurrent().shadowProjection == 1)
        keywords.Enable(kShadowsSplitSpheres);
    else
        keywords.Disable(kShadowsSplitSpheres);
    keywords.Enable(kShadowsDepth);
    if (GetGraphicsCaps().hasShadowSamplers)
        keywords.Enable(kShadowsNative);
}

float ViewDepth(const Matrix4x4f& worldToCamera, const CulledRenderer& culled)
{
    // The third matrix row applied to the bounds' centre, with w taken as 1. With the row (0, 0,
    // 1, -5) and a centre at z = 12 the depth is 7. The size of the bounds plays no part.
    const Vector3f& center = culled.worldBounds.m_Center;
    return worldToCamera.Get(2, 0) * center.x + worldToCamera.Get(2, 1) * center.y +
           worldToCamera.Get(2, 2) * center.z + worldToCamera.Get(2, 3);
}

// What consecutive depth draws must share to go out under one pass application.
struct DepthDrawState
{
    float lodFade = 0.0f;
    // Null here, while every entry carries a material, so the first entry can't match and the draw
    // loop sets up a pass before it adds anything to the batch.
    const Orvel::Material* material = nullptr;
    const Shader* shader = nullptr;
    int32_t subShader = -1;
    uint32_t customPropertyHash = 0;

    bool Matches(const DepthDrawState& other) const
    {
        // Fades go through LODFadesMatch instead of ==, since two fades of one step may differ as
        // floats and still share a state.
        return material == other.material && shader == other.shader && subShader == other.subShader &&
               customPropertyHash == other.customPropertyHash && LODFadesMatch(lodFade, other.lodFade);
    }
};
} // namespace

DepthPass::DepthPass() : m_Context(kMemShader), m_Entries(kMemTempJobAlloc)
{
}

void DepthPass::PrepareFromVisible(const Camera& camera, dynamic_array<CulledRenderer>& visible,
                                   Shader* replacement, int32_t tag, bool noBatching)
{
    m_NoBatching = noBatching ? 1 : 0;
    m_ViewMatrix = camera.GetWorldToCameraMatrix();
    m_Choice = MaterialChoice{};
    // Only a first guess: a renderer with several materials can add several entries, so the array
    // may still grow.
    m_Entries.reserve(visible.size());
    for (CulledRenderer& culled : visible)
    {
        const BaseRenderer& renderer = *culled.renderer;
        if (renderer.GetCastShadows() == 3)
            continue;
        // The draws read the record: it takes the renderer as it is now, as the frame's items do.
        UpdateCulledDrawState(culled);
        const float depth = ViewDepth(m_ViewMatrix, culled);
        const uint32_t staticBatchID = culled.draw.staticBatchMeshID;
        const int32_t count = renderer.GetMaterialCount();
        for (int32_t slot = 0; slot < count; ++slot)
        {
            // A slot whose ID resolves to no material adds no entry. The replacement pass differs
            // here and falls back to the default material.
            auto* material = static_cast<Orvel::Material*>(DereferenceInstanceIDOfClass(
                renderer.GetMaterial(slot).GetInstanceID(), Orvel::Material::kClassID));
            if (material == nullptr)
                continue;
            // Neighbouring slots with one material reuse the choice, a rejection included.
            // Materials A, A, B, A call Choose three times.
            if (material != m_Choice.material)
                Choose(*material, replacement, tag);
            if (m_Choice.subShader >= 0)
                AddEntry(*material, culled, renderer.GetSubsetIndex(slot), staticBatchID, depth);
        }
    }
}

// The items already carry material, subset, batch key and distance, so sortDistance takes the
// place of ViewDepth in the key. An item's material must not be null, because Choose takes it by
// reference.
void DepthPass::PrepareFromItems(const Camera& camera, const RenderItemList& items, Shader* replacement,
                                 int32_t tag, bool noBatching)
{
    m_NoBatching = noBatching ? 1 : 0;
    m_ViewMatrix = camera.GetWorldToCameraMatrix();
    m_Choice = MaterialChoice{};
    m_Entries.reserve(items.size());
    for (const RenderItem& item : items)
    {
        Orvel::Material* material = item.material;
        if (material != m_Choice.material)
            Choose(*material, replacement, tag);
        if (m_Choice.subShader < 0)
            continue;
        // The default material standing in for an empty slot draws nothing into depth.
        const CulledRenderer& culled = *item.node;
        if (culled.renderer->GetMaterial(item.materialIndex).GetInstanceID() != m_Choice.instanceID)
            continue;
        AddEntry(*material, culled, item.subsetIndex, uint32_t(item.staticBatchKey), item.sortDistance);
    }
}

void DepthPass::Choose(Orvel::Material& material, Shader* replacement, int32_t tag)
{
    // Filled in before the tests, so that each early return leaves sub-shader -1 for this material
    // and its next entry is turned down without testing again.
    m_Choice = MaterialChoice{&material, nullptr, -1, material.GetInstanceID()};
    if (material.GetActualRenderQueue() > kLastOpaqueQueue)
        return;
    Shader* shader = replacement != nullptr ? replacement : material.GetShader();
    if (shader == nullptr)
        return;
    const int32_t subShader = replacement != nullptr ? FindReplacementSubShader(material, *replacement, tag)
                                                     : shader->GetActiveSubShaderIndex();
    int32_t casterIndex = 0;
    // The caster pass is only checked for here; Draw looks it up again from the entry's shader and
    // sub-shader.
    if (subShader < 0 || shader->GetShadowCasterPass(subShader, casterIndex) == nullptr)
        return;
    m_Choice.shader = shader;
    m_Choice.subShader = subShader;
}

// Relies on m_Choice belonging to this material and having a sub-shader of 0 or more; both callers
// check that first.
void DepthPass::AddEntry(Orvel::Material& material, const CulledRenderer& culled, int32_t subsetIndex,
                         uint32_t staticBatchID, float depth)
{
    DepthPassEntry& entry = *m_Entries.emplace_back();
    entry.packedKey = PackPassEntryKey(m_Choice.subShader, staticBatchID, depth, m_Choice.instanceID);
    entry.subShader = m_Choice.subShader;
    entry.node = &culled;
    entry.material = &material;
    entry.shader = m_Choice.shader;
    entry.subsetIndex = subsetIndex;
}

void DepthPass::Schedule(const ShaderPassContext& context)
{
    // The pass keeps its own copy, so the keyword and fade changes in Draw don't reach the
    // caller's context.
    m_Context.CopyFrom(context);
    // The sort works in place on the entries, so none may be added or moved from here on.
    m_SortFence = StartParallelSort(m_Entries.data(), m_Entries.size(), DepthEntryLess{});
    GfxDevice& device = GetGfxDevice();
    // The fence goes along with the command because Draw must not walk the entries before the sort
    // is done.
    device.ExecuteAsyncCommand(&DepthPass::Execute, this, &m_SortFence);
    // Has to be the last step: it gives up the pass, and no member may be used after it.
    device.ReleaseAsyncCommandArg(this);
}

void DepthPass::Execute(GfxDeviceAsyncCommandArg* argument)
{
    static_cast<DepthPass*>(argument)->Draw();
}

void DepthPass::Draw()
{
    GfxDevice& device = GetGfxDevice();
    BatchRenderer batch(nullptr);
    DepthDrawState current;
    BatchPass pass;
    device.SetViewMatrix(m_ViewMatrix);
    // The caster programs read this bias for shadow maps; zero keeps the depth unshifted.
    device.GetBuiltinParamValues().SetVector(kShaderVecLightShadowBias, Vector4f{0, 0, 0, 0});
    SetDirectionalHardShadowKeywords(m_Context.keywords);
    for (const DepthPassEntry& entry : m_Entries)
    {
        const CulledRenderer& node = *entry.node;
        const DepthDrawState state{node.lodFade, entry.material, entry.shader, entry.subShader,
                                   node.draw.customPropertyHash};
        // Only renderers outside a static batch are held apart. One with a non-zero static batch
        // mesh ID may still merge when batching is turned off.
        const bool noBatch = m_NoBatching != 0 && node.draw.staticBatchMeshID == 0;
        if (!state.Matches(current))
        {
            // The draws gathered so far belong to the old state and must go out before the fade,
            // the scale sign and the pass change.
            batch.Flush();
            current = state;
            // Written into the context first, because SetPassWithShader below applies the pass
            // with that context.
            SetLODFade(node.lodFade, m_Context.value);
            SetOddNegativeScale((node.transformType & 4) != 0);
            int32_t casterIndex = 0;
            Vesperine::Pass* caster = entry.shader->GetShadowCasterPass(entry.subShader, casterIndex);
            const ChannelAssigns* channels =
                caster != nullptr
                    ? entry.material->SetPassWithShader(caster, m_Context, entry.shader, casterIndex)
                    : nullptr;
            pass = BatchPass{caster, channels, BatchPass::kCanBatch};
        }
        else if (noBatch)
            batch.Flush();
        batch.AddCulled(node, entry.subsetIndex, pass);
    }
    // The loop flushes only when a later entry calls for it, so the last run is still waiting
    // here.
    batch.Flush();
}

void RenderDepthFromVisible(dynamic_array<CulledRenderer>& visible, Shader* replacement,
                            int32_t replacementTag, bool noBatching, const ShaderPassContext& context)
{
    const Camera* camera = GetRenderManager()->GetCurrentCamera();
    // Without a current camera there is no view matrix to prepare with, so nothing is allocated or
    // drawn.
    if (camera == nullptr)
        return;
    DepthPass* pass = OrvelNew<DepthPass>(kMemTempJobAlloc);
    pass->PrepareFromVisible(*camera, visible, replacement, replacementTag, noBatching);
    pass->Schedule(context);
}

void RenderDepthFromItems(const RenderItemList& items, Shader* replacement, int32_t replacementTag,
                          bool noBatching, const ShaderPassContext& context)
{
    const Camera* camera = GetRenderManager()->GetCurrentCamera();
    if (camera == nullptr)
        return;
    DepthPass* pass = OrvelNew<DepthPass>(kMemTempJobAlloc);
    pass->PrepareFromItems(*camera, items, replacement, replacementTag, noBatching);
    // Schedule takes over the pass; its destructor is private, so the caller can't delete it.
    pass->Schedule(context);
}
