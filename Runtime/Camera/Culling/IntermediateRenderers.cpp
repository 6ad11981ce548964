/*
 * Keeps one-frame renderers as nodes and world bounds at matching indices, read once on adding and
 * deleted on clearing.
 */
#include "Runtime/Camera/Culling/IntermediateRenderers.h"

#include "Runtime/Camera/Culling/IntermediateRenderer.h"

void IntermediateRenderers::Add(IntermediateRenderer& renderer)
{
    SceneNode node;
    node.renderer = &renderer;
    node.layer = renderer.GetLayer();
    m_Nodes.push_back(node);
    AABB bounds;
    renderer.GetWorldAABB(bounds);
    m_Bounds.push_back(bounds);
}

void IntermediateRenderers::Clear(size_t first)
{
    // Also keeps resize from growing the arrays when first is past the end. With 5 entries,
    // Clear(3) destroys entries 3 and 4.
    if (first >= m_Nodes.size())
        return;
    for (size_t i = first; i < m_Nodes.size(); ++i)
        delete static_cast<IntermediateRenderer*>(m_Nodes[i].renderer);
    m_Nodes.resize(first);
    m_Bounds.resize(first);
}

bool IntermediateRenderers::HoldsCanvasBatchOf(const void* source) const
{
    // A null source matches a listed renderer that is not a canvas batch.
    for (const SceneNode& node : m_Nodes)
        if (node.renderer != nullptr &&
            static_cast<const IntermediateRenderer*>(node.renderer)->GetCanvasSource() == source)
            return true;
    return false;
}
