#pragma once

#include "Runtime/Camera/Culling/CullingParameters.h"
#include "Runtime/Camera/Culling/IntermediateRenderers.h"
#include "Runtime/Camera/Culling/RendererDrawState.h"
#include "Runtime/Camera/Culling/SceneNode.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Math/AABB.h"

#include <cstdint>

class BaseRenderer;
struct CameraCullingOutput;

// Visibility bits of a scene node.
enum SceneNodeVisibility : uint8_t
{
    kVisibleThisFrame = 1,
    kVisibleLastFrame = 2,
    kBecameVisibleSent = 4,
};

// The one list of everything a camera may draw: one node per registered
// renderer with its world bounds, a copy of its world matrix, local bounds
// and transform type, what the draws read of it (its draw state), and its
// visibility in parallel arrays, so that culling, its gather and the frame's
// draw loop walk flat arrays and read no renderer for them. The copy is
// taken with the bounds (on joining, RefreshBounds, a dirty node's update):
// a registered renderer that moves or changes what it draws with marks its
// node (SetDirty). A renderer's
// handle is its node's index; the scene keeps each renderer's handle
// (BaseRenderer::GetSceneHandle) true as nodes move. Bounds taken from a
// renderer that are not finite (culling never shows them) are warned about
// once, until they are finite again.
//
// While culling runs script notifications the scene is locked: additions are
// refused and removals only queued, so the arrays never move under indices
// culling still holds. A queued node forgets its renderer at once, so
// nothing reads a renderer destroyed meanwhile; the node itself goes in
// ApplyPendingRemovals. Main thread only; culling jobs read the arrays while
// the main thread waits for them.
class RendererScene
{
public:
    RendererScene() = default;
    ~RendererScene() = default;
    RendererScene(const RendererScene&) = delete;
    RendererScene& operator=(const RendererScene&) = delete;

    // The renderer's new handle; -1, with nothing added, while locked.
    int32_t AddRenderer(BaseRenderer& renderer);
    // The removed renderer, or null for a bad handle ("Invalid SceneHandle")
    // or a node already queued for removal. Unlocked, the last node moves
    // into the hole.
    BaseRenderer* RemoveRenderer(int32_t handle);
    // Queues the node's bounds for refreshing from its renderer.
    void SetDirty(int32_t handle);
    // The node's bounds taken from its renderer now, its dirty flag cleared.
    void RefreshBounds(int32_t handle);
    void UpdateDirtyBounds();
    void SetCullingInProgress(bool inProgress) { m_LockCount += inProgress ? 1 : -1; }
    bool IsLocked() const { return m_LockCount != 0; }
    // Removes the queued nodes, highest handle first.
    void ApplyPendingRemovals();

    // Marks the camera's visible nodes and sends became-visible to those
    // neither visible last frame nor told this frame (scene locked meanwhile).
    void NotifyBecameVisible(const CameraCullingOutput& output);
    // Once a frame before any camera culls: became-invisible to the nodes
    // seen last frame and not this one, then this frame becomes last frame.
    // Locked while the handlers run; their removals are applied afterwards.
    void NotifyBecameInvisible();
    // The frame's scene-wide one-frame renderers, seen by every camera
    // until the player loop clears them after the frame.
    IntermediateRenderers& GetIntermediateRenderers() { return m_IntermediateRenderers; }
    void ClearIntermediateRenderers() { m_IntermediateRenderers.Clear(0); }

    int32_t GetNodeCount() const { return int32_t(m_Nodes.size()); }
    // Precomputed occlusion data would keep static nodes first; there is none.
    int32_t GetStaticNodeCount() const { return 0; }
    SceneNode& GetNode(int32_t handle) { return m_Nodes[handle]; }
    const SceneNode* GetNodes() const { return m_Nodes.data(); }
    const AABB* GetBounds() const { return m_Bounds.data(); }
    const SceneNodeTransform* GetTransforms() const { return m_Transforms.data(); }
    const RendererDrawState* GetDrawStates() const { return m_DrawStates.data(); }
    const uint8_t* GetVisibility() const { return m_Visibility.data(); }
    size_t GetPendingRemovalCount() const { return m_PendingRemovals.size(); }
    // The static and the dynamic part as culling lists.
    RendererCullData GetStaticCullData() const
    {
        return {m_Nodes.data(), m_Bounds.data(), 0, m_Transforms.data(), m_DrawStates.data()};
    }
    RendererCullData GetDynamicCullData() const
    {
        return {m_Nodes.data(), m_Bounds.data(), GetNodeCount(), m_Transforms.data(), m_DrawStates.data()};
    }

private:
    void RemoveNow(int32_t handle);
    // The node's bounds, transform and draw state taken from its renderer.
    void TakeRendererState(int32_t handle);

    dynamic_array<int32_t> m_PendingRemovals;
    dynamic_array<SceneNode> m_Nodes;
    dynamic_array<AABB> m_Bounds;
    dynamic_array<SceneNodeTransform> m_Transforms;
    dynamic_array<RendererDrawState> m_DrawStates;
    dynamic_array<uint8_t> m_Visibility;
    dynamic_array<int32_t> m_DirtyList;
    int32_t m_LockCount = 0;
    IntermediateRenderers m_IntermediateRenderers;
};

// The process's scene, listening on the culling-finished list.
RendererScene& GetRendererScene();
