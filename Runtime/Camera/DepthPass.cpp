/*
 * Draws the depth of opaque geometry with the shadow-caster passes of its materials, or of a
 * replacement shader. A Prepare call copies the view matrix and turns each fitting material slot
 * into a sort entry that points at a render node. Schedule then copies the pass context, starts
 * sorting the entries and hands the object to the device, with the sort's fence as the command's
 * dependency. Execute leads to Draw, which applies a pass when the state changes between
 * neighbouring entries and leaves the rest to the batch renderer.
 */
#include "Runtime/Camera/DepthPass.h"

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/BatchRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCullingOutput.h"
#include "Runtime/Camera/ForwardRendering.h"
#include "Runtime/Camera/ParallelIntroSort.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/ReplacementPass.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Device/BuiltinShaderParamNames.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Shaders/GraphicsCaps.h"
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
    // The set is a copy of the caller's and may carry bits of another light, so these go first;
    // the native bit comes back below only with shadow samplers.
    for (int32_t keyword : {kShadowsOff, kShadowsSoft, kShadowsNative, kShadowsScreen, kShadowsCube})
        keywords.Disable(keyword);
    const QualitySettings* quality = GetQualitySettingsIfExists();
    if (quality == nullptr || quality->GetCurrent().shadowProjection == 1)
        keywords.Enable(kShadowsSplitSpheres);
    else
        keywords.Disable(kShadowsSplitSpheres);
    keywords.Enable(kShadowsDepth);
    if (GetGraphicsCaps().hasShadowSamplers)
        keywords.Enable(kShadowsNative);
}

// Only the third row of the matrix is needed, applied to the centre of the bounds. With no
// rotation and a z translation of -5, a centre at z 2 gives 2 - 5 = -3.
float ViewDepth(const Matrix4x4f& worldToCamera, const CulledRenderer& culled)
{
    const Vector3f& center = culled.worldBounds.m_Center;
    return worldToCamera.Get(2, 0) * center.x + worldToCamera.Get(2, 1) * center.y +
           worldToCamera.Get(2, 2) * center.z + worldToCamera.Get(2, 3);
}

// What consecutive depth draws must share to go out under one pass application.
struct DepthDrawState
{
    // The defaults match no entry, whose material is an address and whose subshader is at least 0,
    // so the first entry in Draw applies its pass.
    float lodFade = 0.0f;
    const SharedMaterialData* material = nullptr;
    const Shader* shader = nullptr;
    int32_t subShader = -1;
    uint32_t passWord = 0;
    uint32_t customPropertyHash = 0;

    bool Matches(const DepthDrawState& other) const
    {
        return material == other.material && shader == other.shader && subShader == other.subShader &&
               passWord == other.passWord && customPropertyHash == other.customPropertyHash &&
               LODFadesMatch(lodFade, other.lodFade);
    }
};
} // namespace

DepthPass::DepthPass() : m_Context(kMemShader), m_Entries(kMemTempJobAlloc)
{
}

void DepthPass::PrepareFromVisible(const Camera& camera, const dynamic_array<CulledRenderer>& visible,
                                   Shader* replacement, int32_t tag, bool noBatching)
{
    m_NoBatching = noBatching ? 1 : 0;
    // Copied because Draw runs later, when the camera may already have another matrix.
    m_ViewMatrix = camera.GetWorldToCameraMatrix();
    NodeMap nodes;
    nodes.reserve(visible.size());
    m_Nodes.ReserveSingleMaterialNodes(visible.size());
    m_Entries.reserve(visible.size() / 2);
    for (const CulledRenderer& culled : visible)
    {
        if (culled.renderer->GetCastShadows() == 3)
            continue;
        const float depth = ViewDepth(m_ViewMatrix, culled);
        const int32_t count = culled.renderer->GetMaterialCount();
        // An empty slot is skipped but still counted, so materialIndex stays the renderer's own
        // slot number, by which Draw finds material and subset.
        for (int32_t slot = 0; slot < count; ++slot)
            if (Orvel::Material* material = culled.renderer->GetMaterial(slot).Dereference())
                AddMaterial(*material, slot, culled, replacement, tag, nodes, depth);
    }
}

// Each item names one material slot, so there is no loop over slots, and the item's sort distance
// takes the place of the view depth.
void DepthPass::PrepareFromItems(const Camera& camera, const RenderItemList& items, Shader* replacement,
                                 int32_t tag, bool noBatching)
{
    m_NoBatching = noBatching ? 1 : 0;
    m_ViewMatrix = camera.GetWorldToCameraMatrix();
    NodeMap nodes;
    nodes.reserve(items.size());
    m_Nodes.ReserveSingleMaterialNodes(items.size());
    m_Entries.reserve(items.size() / 2);
    for (const RenderItem& item : items)
    {
        const CulledRenderer& culled = *item.node;
        if (Orvel::Material* material = culled.renderer->GetMaterial(item.materialIndex).Dereference())
            AddMaterial(*material, item.materialIndex, culled, replacement, tag, nodes, item.sortDistance);
    }
}

void DepthPass::AddMaterial(Orvel::Material& material, int32_t materialIndex, const CulledRenderer& culled,
                            Shader* replacement, int32_t tag, NodeMap& nodes, float depth)
{
    // The queue is the material's own even under a replacement shader, so a transparent object
    // stays out of the depth whatever would draw it.
    if (material.GetActualRenderQueue() > kLastOpaqueQueue)
        return;
    Shader* shader = replacement != nullptr ? replacement : material.GetShader();
    if (shader == nullptr)
        return;
    const int32_t subShader = replacement != nullptr ? FindReplacementSubShader(material, *replacement, tag)
                                                     : shader->GetActiveSubShaderIndex();
    if (subShader < 0)
        return;
    int32_t casterIndex = 0;
    if (shader->GetShadowCasterPass(subShader, casterIndex) == nullptr)
        return;
    // Asked for after the tests above, so a renderer with no fitting material takes up no node.
    const int32_t node = FindOrAddPassNode(m_Nodes, nodes, culled, tag);
    if (node < 0)
        return;
    DepthPassEntry& entry = *m_Entries.emplace_back();
    entry = DepthPassEntry{};
    // Draw merges only neighbours, so the order of the entries decides how often a pass is
    // applied.
    entry.packedKey =
        PackPassEntryKey(subShader, culled.renderer->GetStaticBatchMeshID(), depth, material.GetInstanceID());
    entry.nodeIndex = uint32_t(node);
    entry.subShader = subShader;
    entry.shader = shader;
    entry.materialIndex = materialIndex;
    entry.lodFade = culled.lodFade;
}

// The context is copied and the fence kept in a member because both are read after this returns.
// The entries are sorted in place, so none may be added from here on, and the pass must not be
// touched after its release.
void DepthPass::Schedule(const ShaderPassContext& context)
{
    m_Context.CopyFrom(context);
    m_SortFence = StartParallelSort(m_Entries.data(), m_Entries.size(), DepthEntryLess{});
    GfxDevice& device = GetGfxDevice();
    device.ExecuteAsyncCommand(&DepthPass::Execute, this, &m_SortFence);
    device.ReleaseAsyncCommandArg(this);
}

void DepthPass::Execute(GfxDeviceAsyncCommandArg* argument)
{
    static_cast<DepthPass*>(argument)->Draw();
}

void DepthPass::Draw()
{
    GfxDevice& device = GetGfxDevice();
    BatchRenderer batch(&m_Nodes);
    DepthDrawState current;
    BatchPass pass;
    device.SetViewMatrix(m_ViewMatrix);
    // A bias left from a shadow map would shift the depth drawn here.
    device.GetBuiltinParamValues().SetVector(kShaderVecLightShadowBias, Vector4f{0, 0, 0, 0});
    SetDirectionalHardShadowKeywords(m_Context.keywords);
    for (const DepthPassEntry& entry : m_Entries)
    {
        const RenderNode& node = m_Nodes.GetNode(entry.nodeIndex);
        const SharedMaterialData& material =
            *m_Nodes.GetMaterials(entry.nodeIndex)[entry.materialIndex].shared;
        const DepthDrawState state{entry.lodFade,   &material, entry.shader,
                                   entry.subShader, 0,         node.customPropertyHash};
        // Static batches still combine with batching off; only nodes with mesh ID 0 are kept
        // apart.
        const bool noBatch = m_NoBatching != 0 && node.staticBatchMeshID == 0;
        if (!state.Matches(current))
        {
            // Queued nodes belong to the pass still applied, so they must go out before the state
            // changes.
            batch.Flush();
            current = state;
            SetLODFade(entry.lodFade, m_Context.value);
            SetOddNegativeScale((node.transformType & 4) != 0);
            int32_t casterIndex = 0;
            Vesperine::Pass* caster = entry.shader->GetShadowCasterPass(entry.subShader, casterIndex);
            // The material's bits are added for this one ApplyPass: context 0x40 with material
            // 0x08 applies 0x48, and the restore below keeps 0x08 from the next material.
            const ShaderKeywordSet saved = m_Context.keywords;
            m_Context.keywords.words[0] |= material.keywords.words[0];
            m_Context.keywords.words[1] |= material.keywords.words[1];
            device.AddSetPassCall();
            const ChannelAssigns* channels =
                caster != nullptr ? caster->ApplyPass(int32_t(material.stateKey), material.properties,
                                                      m_Context, entry.shader->GetRuntimeShader())
                                  : nullptr;
            m_Context.keywords = saved;
            pass = BatchPass{caster, channels, BatchPass::kCanBatch};
        }
        else if (noBatch)
            batch.Flush();
        if (pass.channels != nullptr)
            batch.Add(entry.nodeIndex,
                      int32_t(m_Nodes.GetSubsetIndices(entry.nodeIndex)[entry.materialIndex]), pass);
    }
    // No state change follows the last run to send it out, and the batch reads m_Nodes, so this
    // comes before the cleanup.
    batch.Flush();
    m_Nodes.Cleanup();
}

// The pass outlives this call and is not deleted here: Schedule gives it up to the device. With no
// current camera nothing is allocated or drawn.
void RenderDepthFromVisible(const dynamic_array<CulledRenderer>& visible, Shader* replacement,
                            int32_t replacementTag, bool noBatching, const ShaderPassContext& context)
{
    const Camera* camera = GetRenderManager()->GetCurrentCamera();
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
    pass->Schedule(context);
}
