/*
 * Keeps the state that culling and drawing read of a renderer, and tells the renderer scene when
 * it changes. The setters here store a value and mark the scene node; FillDrawState copies the
 * values into one flat record for the draw loops. World bounds are lazy instead: two dirty flags
 * are tested on reading, and the derived class's UpdateTransformInfo runs when either is set.
 */
#include "Runtime/Camera/Culling/BaseRenderer.h"

#include "Runtime/Camera/Culling/RenderNodeQueue.h"
#include "Runtime/Camera/Culling/RendererDrawState.h"
#include "Runtime/Camera/Culling/RendererScene.h"
#include "Runtime/Graphics/DeviceSupport/ShaderPropertySheet.h"

#include <algorithm>

BaseRenderer::BaseRenderer(uint8_t rendererType) : m_RendererType(rendererType)
{
}

BaseRenderer::~BaseRenderer()
{
    // Possibly on the batch-delete thread, long out of the scene: no marking.
    if (m_CustomProperties)
        m_CustomProperties->ReleaseWithLabel(kMemShader);
}

int32_t BaseRenderer::AddAsRenderNode(RenderNodeQueue& queue, uint32_t listIndex, uint32_t nodeIndex,
                                      int32_t tagKey)
{
    return int32_t(queue.AddRenderNode(*this, listIndex, nodeIndex, tagKey));
}

void BaseRenderer::FillDrawState(RendererDrawState& state) const
{
    // Reset first: with no materials, the first material and subset fields keep their defaults,
    // not values from the record's previous use.
    state = RendererDrawState();
    state.customProperties = m_CustomProperties;
    state.customPropertyHash = m_CustomProperties != nullptr ? m_CustomProperties->GetHash() : 0;
    state.meshBatchKey = GetMeshBatchKey();
    state.staticBatchMeshID = GetStaticBatchMeshID();
    state.lightmapST = m_LightmapST;
    state.dynamicLightmapST = m_DynamicLightmapST;
    state.lightmapIndex = m_LightmapIndex;
    state.dynamicLightmapIndex = m_DynamicLightmapIndex;
    // Saturates rather than truncates: 256 would otherwise wrap to 0, which means probes off.
    state.lightProbeUsage = uint8_t(std::min<uint32_t>(m_LightProbeUsage, 0xFF));
    state.rendererType = m_RendererType;
    state.castShadows = m_CastShadows;
    state.secondarySortKey = GetSecondarySortKey();
    state.sortKey = m_SortKey;
    state.sortBias = GetSortBias().x;
    state.materialCount = GetMaterialCount();
    if (state.materialCount > 0)
    {
        state.firstMaterialID = GetMaterial(0).GetInstanceID();
        state.firstSubsetIndex = GetSubsetIndex(0);
    }
    state.flags = uint8_t((CanBatch() ? kRendererDrawCanBatch : 0) |
                          (m_ReceiveShadows != 0 ? kRendererDrawReceiveShadows : 0));
}

void BaseRenderer::RenderMultiple(const BatchInstance*, uint32_t, const ChannelAssigns&, bool)
{
}

void BaseRenderer::GetWorldAABB(AABB& bounds)
{
    RefreshTransformInfoIfDirty();
    bounds = m_WorldBounds;
}

void BaseRenderer::RefreshTransformInfoIfDirty()
{
    if (m_TransformDirty == 0 && m_BoundsDirty == 0)
        return;
    // The flags are cleared only afterwards, because the update may still test them to decide
    // whether local bounds need work.
    UpdateTransformInfo();
    m_TransformDirty = 0;
    m_BoundsDirty = 0;
}

// Adding 0x8000 makes signed values compare correctly as unsigned ones, with the layer outranking
// the order. Layer 0, order 0 gives 0x80008000, the default; layer -1, order 5 gives 0x7FFF8005,
// which is lower. Only 16 bits of the layer are kept, so it must lie in -32768 to 32767.
void BaseRenderer::SetSortingLayerAndOrder(int32_t layerValue, int16_t order)
{
    const uint32_t high = uint16_t(layerValue + 0x8000);
    const uint32_t low = uint16_t(order + 0x8000);
    m_SortKey = (high << 16) | low;
    MarkSceneNodeChanged();
}

void BaseRenderer::SetLightProbeUsage(uint32_t usage)
{
    m_LightProbeUsage = usage;
    MarkSceneNodeChanged();
}

void BaseRenderer::SetCastShadows(uint8_t mode)
{
    m_CastShadows = mode;
    MarkSceneNodeChanged();
}

// The held sheet is released before the new one is stored, so a caller passing the same sheet
// again must have retained it first, as CopyPropertyBlock does.
void BaseRenderer::SetCustomProperties(ShaderPropertySheet* properties)
{
    if (m_CustomProperties)
        m_CustomProperties->ReleaseWithLabel(kMemShader);
    m_CustomProperties = properties;
    MarkSceneNodeChanged();
}

void BaseRenderer::SetReceiveShadows(bool receive)
{
    m_ReceiveShadows = receive ? 1 : 0;
    MarkSceneNodeChanged();
}

void BaseRenderer::SetLightmapIndex(uint16_t index)
{
    m_LightmapIndex = index;
    MarkSceneNodeChanged();
}

void BaseRenderer::SetDynamicLightmapIndex(uint16_t index)
{
    m_DynamicLightmapIndex = index;
    MarkSceneNodeChanged();
}

void BaseRenderer::MarkSceneNodeChanged()
{
    if (m_SceneHandle >= 0)
        GetRendererScene().SetDirty(m_SceneHandle);
}
