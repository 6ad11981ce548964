#pragma once

#include "Runtime/Camera/Culling/CullingParameters.h"
#include "Runtime/Camera/Culling/SceneNode.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Math/AABB.h"

#include <cstdint>

class IntermediateRenderer;

// The one-frame renderers of a camera or of the whole scene, as scene nodes
// with their world bounds in parallel arrays that culling reads like the
// renderer scene's. The list owns its renderers: clearing destroys them.
// Main thread only.
class IntermediateRenderers
{
public:
    IntermediateRenderers() = default;
    ~IntermediateRenderers() { Clear(0); }
    IntermediateRenderers(const IntermediateRenderers&) = delete;
    IntermediateRenderers& operator=(const IntermediateRenderers&) = delete;

    // Takes over the renderer.
    void Add(IntermediateRenderer& renderer);
    // Destroys the renderers from first on and drops their entries.
    void Clear(size_t first);

    size_t GetCount() const { return m_Nodes.size(); }
    // Whether a listed canvas batch came from source.
    bool HoldsCanvasBatchOf(const void* source) const;
    const SceneNode* GetNodes() const { return m_Nodes.data(); }
    const AABB* GetBounds() const { return m_Bounds.data(); }
    RendererCullData GetCullData() const
    {
        return {m_Nodes.data(), m_Bounds.data(), int32_t(m_Nodes.size())};
    }

private:
    dynamic_array<SceneNode> m_Nodes = dynamic_array<SceneNode>(kMemRenderer);
    dynamic_array<AABB> m_Bounds = dynamic_array<AABB>(kMemRenderer);
};
