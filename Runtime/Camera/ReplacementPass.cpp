/*
 * Collects an entry for each renderer material that has a matching sub-shader in the replacement
 * shader, then sorts and draws them. The free functions at the end make a pass for the current
 * camera, fill it from culled renderers or render items, and schedule it. Preparing goes through
 * AddMaterial, which makes nodes and entries; Schedule starts the sort, and Draw later walks the
 * result. Entries and nodes must not be touched between Schedule and Draw, since the sort jobs and
 * then the device work on them.
 */
#include "Runtime/Camera/ReplacementPass.h"

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/BatchRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCullingOutput.h"
#include "Runtime/Camera/ForwardRendering.h"
#include "Runtime/Camera/ParallelIntroSort.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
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
// Only the third row of the matrix is needed, giving the centre's view-space z. With no rotation
// and a translation of -10 in that row, a centre at z 4 gives -6.
float ViewDepth(const Matrix4x4f& worldToCamera, const CulledRenderer& culled)
{
    const Vector3f& center = culled.worldBounds.m_Center;
    return worldToCamera.Get(2, 0) * center.x + worldToCamera.Get(2, 1) * center.y +
           worldToCamera.Get(2, 2) * center.z + worldToCamera.Get(2, 3);
}

int32_t TagID(const char* tag)
{
    return tag != nullptr && tag[0] != '\0' ? ShaderTagNameToID(tag) : -1;
}

Orvel::Material* MaterialOfSlot(const BaseRenderer& renderer, int32_t slot)
{
    return renderer.GetMaterial(slot).Dereference();
}
} // namespace

bool ReplacementEntryLess::operator()(const ReplacementPassEntry& a, const ReplacementPassEntry& b) const
{
    if (a.sortingKey != b.sortingKey)
        return a.sortingKey < b.sortingKey;
    if (a.packedKey != b.packedKey)
        return a.packedKey < b.packedKey;
    // The comparison is turned round here, so with equal keys order 5 draws before order 2.
    // Entries equal in all three are not less either way, as a sort comparison requires.
    return a.rendererOrder > b.rendererOrder;
}

uint32_t PackPassEntryKey(int32_t subShader, uint32_t staticBatchID, float depth, int32_t materialID)
{
    // Sign, exponent and top mantissa bit survive the shift. For negative view z, a larger
    // distance gives a larger value: -1 becomes 766, while -2 and -2.5 both become 768, so close
    // depths share a step and the material then groups them.
    const uint32_t depthBits = std::bit_cast<uint32_t>(depth) >> 22;
    // Sub-shader 1, batch 3, depth -1 and material ID 10 give 0x081DFC50. The masks make batch and
    // material wrap instead of spilling into neighbouring fields, so batches 3 and 259 sort alike.
    // A sub-shader above 31 loses its high bits, which affects order only, as Draw reads the
    // entry's own index.
    return (uint32_t(subShader) << 27) | ((staticBatchID & 0xFFu) << 19) | ((depthBits & 0x3FFu) << 9) |
           (((uint32_t(materialID) >> 1) & 0x1Fu) << 4);
}

int32_t FindOrAddPassNode(RenderNodeQueue& queue, PassNodeMap& nodes, const CulledRenderer& culled,
                          int32_t tagKey)
{
    const auto found = nodes.find(culled.renderer);
    if (found != nodes.end())
        return int32_t(found->second);
    // A refusal is not remembered, so a renderer that adds no node is asked again for its next
    // material.
    const int32_t index = culled.renderer->AddAsRenderNode(queue, ~0u, ~0u, tagKey);
    if (index < 0)
        return -1;
    nodes.emplace(culled.renderer, uint32_t(index));
    RenderNode& node = queue.GetNode(uint32_t(index));
    node.worldMatrix = culled.worldMatrix;
    node.transformType = culled.transformType;
    return index;
}

ReplacementPass::ReplacementPass() : m_Context(kMemShader), m_Entries(kMemTempJobAlloc)
{
}

void ReplacementPass::PrepareFromVisible(const Camera& camera, const dynamic_array<CulledRenderer>& visible,
                                         Shader& replacement, int32_t tag)
{
    // Kept by value because Draw may run later on another thread, when the camera may have moved
    // on.
    m_ViewMatrix = camera.GetWorldToCameraMatrix();
    NodeMap nodes;
    nodes.reserve(visible.size());
    m_Nodes.ReserveSingleMaterialNodes(visible.size());
    m_Entries.reserve(visible.size() / 4);
    for (const CulledRenderer& culled : visible)
    {
        const float depth = ViewDepth(m_ViewMatrix, culled);
        const int32_t count = culled.renderer->GetMaterialCount();
        for (int32_t slot = 0; slot < count; ++slot)
            AddMaterial(MaterialOfSlot(*culled.renderer, slot), slot, culled, replacement, tag, nodes, depth);
    }
}

void ReplacementPass::PrepareFromItems(const Camera& camera, const RenderItemList& items, Shader& replacement,
                                       int32_t tag)
{
    m_ViewMatrix = camera.GetWorldToCameraMatrix();
    NodeMap nodes;
    nodes.reserve(items.size());
    m_Nodes.ReserveSingleMaterialNodes(items.size());
    m_Entries.reserve(items.size() / 4);
    for (const RenderItem& item : items)
    {
        const CulledRenderer& culled = *item.node;
        AddMaterial(MaterialOfSlot(*culled.renderer, item.materialIndex), item.materialIndex, culled,
                    replacement, tag, nodes, item.sortDistance);
    }
}

void ReplacementPass::AddMaterial(Orvel::Material* material, int32_t materialIndex,
                                  const CulledRenderer& culled, Shader& replacement, int32_t tag,
                                  NodeMap& nodes, float depth)
{
    // An empty slot falls back to the default material for choosing the sub-shader and for the
    // key.
    if (material == nullptr)
        material = Orvel::Material::GetDefault();
    if (material == nullptr)
        return;
    // Checked before a node is asked for, so a renderer with no matching material adds nothing to
    // the queue.
    const int32_t subShader = FindReplacementSubShader(*material, replacement, tag);
    if (subShader < 0)
        return;
    const int32_t node = FindOrAddPassNode(m_Nodes, nodes, culled, tag);
    if (node < 0)
        return;
    const BaseRenderer& renderer = *culled.renderer;
    ReplacementPassEntry& entry = *m_Entries.emplace_back();
    entry.packedKey =
        PackPassEntryKey(subShader, renderer.GetStaticBatchMeshID(), depth, material->GetInstanceID());
    entry.nodeIndex = uint32_t(node);
    entry.subShader = subShader;
    entry.shader = &replacement;
    entry.materialIndex = materialIndex;
    entry.sortingKey = renderer.GetSortKey();
    entry.rendererOrder = renderer.GetSecondarySortKey();
    entry.lodFade = culled.lodFade;
}

void ReplacementPass::Schedule(const ShaderPassContext& context)
{
    // The draw may run after the caller has changed its context, so it works from a copy.
    m_Context.CopyFrom(context);
    m_SortFence = StartParallelSort(m_Entries.data(), m_Entries.size(), ReplacementEntryLess{});
    GfxDevice& device = GetGfxDevice();
    device.ExecuteAsyncCommand(&ReplacementPass::Execute, this, &m_SortFence);
    // Gives up this side's reference, so the pass must not be used after this call.
    device.ReleaseAsyncCommandArg(this);
}

void ReplacementPass::Execute(GfxDeviceAsyncCommandArg* argument)
{
    static_cast<ReplacementPass*>(argument)->Draw();
}

void ReplacementPass::Draw()
{
    GfxDevice& device = GetGfxDevice();
    BatchRenderer batch(&m_Nodes);
    device.SetViewMatrix(m_ViewMatrix);
    for (const ReplacementPassEntry& entry : m_Entries)
    {
        const RenderNode& node = m_Nodes.GetNode(entry.nodeIndex);
        const SharedMaterialData& material =
            *m_Nodes.GetMaterials(entry.nodeIndex)[entry.materialIndex].shared;
        const int32_t subset = int32_t(m_Nodes.GetSubsetIndices(entry.nodeIndex)[entry.materialIndex]);
        SetLODFade(entry.lodFade, m_Context.value);
        SetOddNegativeScale((node.transformType & 4) != 0);
        // Looked up at draw time, so the sub-shader index is checked again against what the shader
        // holds now.
        const Vesperine::RuntimeShader* runtime = entry.shader->GetRuntimeShader();
        if (runtime == nullptr || entry.subShader >= runtime->GetSubShaderCount())
            continue;
        const Vesperine::SubShader& subShader = runtime->GetSubShader(entry.subShader);
        for (int32_t passIndex = 0; passIndex < subShader.GetPassCount(); ++passIndex)
        {
            Vesperine::Pass* pass = subShader.GetPass(passIndex);
            // Material keywords are added for this ApplyPass only; without the restore they would
            // stay on for later draws.
            const ShaderKeywordSet saved = m_Context.keywords;
            m_Context.keywords.words[0] |= material.keywords.words[0];
            m_Context.keywords.words[1] |= material.keywords.words[1];
            device.AddSetPassCall();
            const ChannelAssigns* channels =
                pass->ApplyPass(int32_t(material.stateKey), material.properties, m_Context, runtime);
            m_Context.keywords = saved;
            if (channels != nullptr)
                batch.RenderSingle(entry.nodeIndex, subset, BatchPass{pass, channels, 0});
        }
    }
    m_Nodes.Cleanup();
}

void RenderReplacementFromVisible(const dynamic_array<CulledRenderer>& visible, Shader& replacement,
                                  const char* tag, const ShaderPassContext& context)
{
    const Camera* camera = GetRenderManager()->GetCurrentCamera();
    if (camera == nullptr)
        return;
    // Made only once a camera is known, since Schedule is what hands the pass on and drops the
    // reference.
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
    pass->PrepareFromItems(*camera, items, replacement, TagID(tag));
    pass->Schedule(context);
}
