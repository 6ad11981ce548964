/*
 * Keeps the render entries of one canvas and the links through which renderers find them, and
 * manages the mesh references those entries hold. Entries stay in place until ClearEntries, so
 * unlinking empties one without shifting the indices that other links hold. The methods that
 * change the arrays first end the batch jobs reading them.
 */
#include "Runtime/GUI/CanvasRenderData.h"

#include "Runtime/GUI/CanvasBatchData.h"

#include <cmath>

namespace UI
{
void CanvasRenderEntry::SetMeshData(SharedMeshData* data)
{
    // Retaining comes first because data may be the mesh already held, and releasing that first
    // could drop its last reference.
    if (data != nullptr)
        data->Retain();
    if (meshData != nullptr)
        meshData->Release();
    meshData = data;
}

void CanvasRenderEntry::UpdateCanvasBounds()
{
    canvasBounds = TransformMinMaxAABBByCorners(localBounds, matrix);
    const Vector3f& lo = canvasBounds.m_Min;
    const Vector3f& hi = canvasBounds.m_Max;
    // The far sides are negated so that one less-than per lane tests overlap: x spans 0 to 10 and
    // 10 to 20 compare 10 < 10, so touching does not count.
    overlapMin[0] = lo.x;
    overlapMin[1] = lo.y;
    overlapMin[2] = -hi.x;
    overlapMin[3] = -hi.y;
    overlapMax[0] = hi.x;
    overlapMax[1] = hi.y;
    overlapMax[2] = -lo.x;
    overlapMax[3] = -lo.y;
    flat = std::fabs(lo.z) <= 0.001f && std::fabs(hi.z) <= 0.001f;
}

void CanvasRenderData::EndReaders()
{
    if (m_Readers != nullptr)
        m_Readers->EndJobs();
}

void CanvasRenderData::Link(CanvasRendererLink& link)
{
    EndReaders();
    link.owner = this;
    link.entryIndex = static_cast<int32_t>(m_Entries.size());
    link.slot = static_cast<int32_t>(m_Links.size());
    m_Entries.push_back(CanvasRenderEntry());
    m_Links.push_back(&link);
    SetFlags(kCanvasRebatch | kCanvasRestructure);
}

int32_t CanvasRenderData::AppendEntry()
{
    EndReaders();
    const auto index = static_cast<int32_t>(m_Entries.size());
    m_Entries.push_back(CanvasRenderEntry());
    m_Entries.back().entryIndex = index;
    return index;
}

void CanvasRenderData::Unlink(CanvasRendererLink& link)
{
    if (link.owner != this)
        return;
    EndReaders();
    if (link.entryIndex >= 0 && static_cast<size_t>(link.entryIndex) < m_Entries.size())
        m_Entries[static_cast<size_t>(link.entryIndex)].SetMeshData(nullptr);
    if (link.slot >= 0 && static_cast<size_t>(link.slot) < m_Links.size())
        m_Links[static_cast<size_t>(link.slot)] = nullptr;
    link.Reset();
    SetFlags(kCanvasRebatch | kCanvasRestructure);
}

void CanvasRenderData::ClearEntries()
{
    EndReaders();
    // A link that has since been given another owner is left alone.
    for (CanvasRendererLink* link : m_Links)
        if (link != nullptr && link->owner == this)
            link->Reset();
    for (CanvasRenderEntry& entry : m_Entries)
        entry.SetMeshData(nullptr);
    m_Links.clear();
    m_Entries.clear();
    m_VertexTotal = 0;
    m_IndexTotal = 0;
}

void CanvasRenderData::Free()
{
    ClearEntries();
    m_Links = dynamic_array<CanvasRendererLink*>(kMemRenderer);
    m_Entries = dynamic_array<CanvasRenderEntry>(kMemRenderer);
}
} // namespace UI
