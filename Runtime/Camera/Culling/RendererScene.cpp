#include "Runtime/Camera/Culling/RendererScene.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Camera/Culling/BaseRenderer.h"
#include "Runtime/Camera/Culling/CameraCullingOutput.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Lighting/RendererCulling.h"

#include <algorithm>
#include <string>

namespace
{
void NotifySceneBecameVisible(const CameraCullingOutput& output)
{
    GetRendererScene().NotifyBecameVisible(output);
}

// The global scene, registered in the culling-finished list while it lives.
struct RegisteredScene
{
    RendererScene scene;
    RegisteredScene() { GetCallbackRegistry().cullingFinished.Register(&NotifySceneBecameVisible); }
    ~RegisteredScene() { GetCallbackRegistry().cullingFinished.Unregister(&NotifySceneBecameVisible); }
};
// Copies what culling and the draws read of a node's renderer: its world
// bounds, transform and draw state. A renderer with non-finite bounds is
// never shown; its owner hears of it once, until they are finite again.
void CopyNodeState(SceneNode& node, AABB& bounds, SceneNodeTransform& transform, RendererDrawState& draw)
{
    node.renderer->GetWorldAABB(bounds);
    transform.worldMatrix = node.renderer->GetWorldMatrix();
    transform.localBounds = node.renderer->GetLocalBounds();
    transform.transformType = node.renderer->GetTransformType();
    node.renderer->FillDrawState(draw);
    const bool finite = AreBoundsFinite(bounds);
    if (!finite && node.nonFiniteBounds == 0)
    {
        const auto* owner = dynamic_cast<const Object*>(node.renderer);
        const std::string message = std::string("The renderer of '") +
                                    (owner != nullptr ? owner->GetName() : "") +
                                    "' has bounds that are not finite (a NaN or infinite position or scale): "
                                    "it is culled until they are finite.";
        LogString(message.c_str(), 0, "", __LINE__, kLogModeWarning,
                  owner != nullptr ? owner->GetInstanceID() : 0, 0, nullptr);
    }
    node.nonFiniteBounds = finite ? 0 : 1;
}
} // namespace

RendererScene& GetRendererScene()
{
    static RegisteredScene registered;
    return registered.scene;
}

int32_t RendererScene::AddRenderer(BaseRenderer& renderer)
{
    if (IsLocked())
        return -1;
    SceneNode node;
    node.renderer = &renderer;
    node.layer = renderer.GetLayer();
    node.lodGroupIndex = renderer.GetLODGroupIndex();
    node.lodMask = renderer.GetLODMask();
    AABB bounds;
    SceneNodeTransform transform;
    RendererDrawState draw;
    CopyNodeState(node, bounds, transform, draw);
    m_Nodes.push_back(node);
    m_Bounds.push_back(bounds);
    m_Transforms.push_back(transform);
    m_DrawStates.push_back(draw);
    m_Visibility.push_back(0);
    const int32_t handle = GetNodeCount() - 1;
    renderer.SetSceneHandle(handle);
    return handle;
}

BaseRenderer* RendererScene::RemoveRenderer(int32_t handle)
{
    if (handle < 0 || handle >= GetNodeCount())
    {
        ORVEL_LOG_ERROR("Invalid SceneHandle");
        return nullptr;
    }
    SceneNode& node = m_Nodes[handle];
    if (node.removalPending)
        return nullptr;
    BaseRenderer* renderer = node.renderer;
    if (renderer)
        renderer->SetSceneHandle(-1);
    if (IsLocked())
    {
        // Culling may still hold the index: the node stays, but without its
        // renderer, which may be destroyed before the node goes.
        m_PendingRemovals.push_back(handle);
        node.removalPending = 1;
        node.renderer = nullptr;
        return renderer;
    }
    RemoveNow(handle);
    return renderer;
}

void RendererScene::RemoveNow(int32_t handle)
{
    const int32_t last = GetNodeCount() - 1;
    if (last != handle)
    {
        // The last node moves into the hole with its bounds and state; a
        // queued node (renderer already dropped) moves too, and its queued
        // handle follows it.
        m_Nodes[handle] = m_Nodes[last];
        m_Bounds[handle] = m_Bounds[last];
        m_Transforms[handle] = m_Transforms[last];
        m_DrawStates[handle] = m_DrawStates[last];
        m_Visibility[handle] = m_Visibility[last] != 0 ? kVisibleThisFrame : 0;
        if (m_Nodes[handle].boundsDirty)
            m_DirtyList.push_back(handle);
        if (BaseRenderer* moved = m_Nodes[handle].renderer)
            moved->SetSceneHandle(handle);
        std::replace(m_PendingRemovals.begin(), m_PendingRemovals.end(), last, handle);
    }
    m_Nodes.pop_back();
    m_Bounds.pop_back();
    m_Transforms.pop_back();
    m_DrawStates.pop_back();
    m_Visibility.pop_back();
}

void RendererScene::SetDirty(int32_t handle)
{
    if (handle < 0 || handle >= GetNodeCount() || m_Nodes[handle].boundsDirty)
        return;
    m_Nodes[handle].boundsDirty = 1;
    m_DirtyList.push_back(handle);
}

void RendererScene::RefreshBounds(int32_t handle)
{
    if (handle < 0 || handle >= GetNodeCount())
        return;
    TakeRendererState(handle);
}

void RendererScene::TakeRendererState(int32_t handle)
{
    if (m_Nodes[handle].renderer != nullptr)
        CopyNodeState(m_Nodes[handle], m_Bounds[handle], m_Transforms[handle], m_DrawStates[handle]);
    m_Nodes[handle].boundsDirty = 0;
}

void RendererScene::UpdateDirtyBounds()
{
    for (const int32_t handle : m_DirtyList)
    {
        if (handle < GetNodeCount() && m_Nodes[handle].boundsDirty)
            TakeRendererState(handle);
    }
    m_DirtyList.clear();
}

void RendererScene::ApplyPendingRemovals()
{
    if (m_PendingRemovals.empty())
        return;
    // Taken out first: removals rewrite the entries of nodes they move.
    std::sort(m_PendingRemovals.begin(), m_PendingRemovals.end());
    while (!m_PendingRemovals.empty())
    {
        const int32_t handle = m_PendingRemovals.back();
        m_PendingRemovals.pop_back();
        if (handle < GetNodeCount())
            RemoveNow(handle);
    }
    m_PendingRemovals = dynamic_array<int32_t>();
}

void RendererScene::NotifyBecameVisible(const CameraCullingOutput& output)
{
    const int32_t count = GetNodeCount();
    const int32_t staticCount = GetStaticNodeCount();
    const IndexList& staticList = output.visible[kStaticRenderers];
    const IndexList& dynamicList = output.visible[kDynamicRenderers];
    for (int32_t i = 0; i < staticList.size; ++i)
        if (staticList.indices[i] < count)
            m_Visibility[staticList.indices[i]] |= kVisibleThisFrame;
    for (int32_t i = 0; i < dynamicList.size; ++i)
        if (staticCount + dynamicList.indices[i] < count)
            m_Visibility[staticCount + dynamicList.indices[i]] |= kVisibleThisFrame;

    SetCullingInProgress(true);
    for (int32_t i = 0; i < count; ++i)
    {
        if (m_Visibility[i] != kVisibleThisFrame)
            continue;
        // A handler before this one may have queued this node's removal.
        if (BaseRenderer* renderer = m_Nodes[i].renderer)
            renderer->RendererBecameVisible();
        m_Visibility[i] |= kBecameVisibleSent;
    }
    SetCullingInProgress(false);
}

void RendererScene::NotifyBecameInvisible()
{
    // Handlers may remove renderers: locked, so nodes do not move under the walk.
    SetCullingInProgress(true);
    for (int32_t i = 0; i < GetNodeCount(); ++i)
    {
        if (m_Visibility[i] == kVisibleLastFrame)
            if (BaseRenderer* renderer = m_Nodes[i].renderer)
                renderer->RendererBecameInvisible();
        m_Visibility[i] = (m_Visibility[i] & kVisibleThisFrame) != 0 ? kVisibleLastFrame : 0;
    }
    SetCullingInProgress(false);
    // No camera has culled yet this frame: nothing holds indices.
    if (!IsLocked())
        ApplyPendingRemovals();
}
