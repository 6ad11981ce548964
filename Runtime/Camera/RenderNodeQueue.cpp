/*
 * Stores render nodes and the byte blocks their renderers write, handing out indexes and offsets
 * that stay good until Cleanup empties both.
 */
#include "Runtime/Camera/RenderNodeQueue.h"

#include <algorithm>

uint32_t RenderNodeQueue::AddRenderNode(const RenderNode& node)
{
    m_Nodes.push_back(node);
    return uint32_t(m_Nodes.size() - 1);
}

int32_t RenderNodeQueue::AllocateData(size_t bytes)
{
    // Blocks hold pointers and matrices: each starts on 16 bytes.
    const size_t offset = (m_Data.size() + 15) & ~size_t(15);
    if (m_Data.capacity() < offset + bytes)
        m_Data.reserve(std::max(offset + bytes, 2 * m_Data.capacity()));
    m_Data.resize(offset + bytes);
    return int32_t(offset);
}

void RenderNodeQueue::Cleanup()
{
    // Callbacks take the queue and an index, so nodes and data must outlive this loop.
    for (uint32_t i = 0; i < m_Nodes.size(); ++i)
        if (m_Nodes[i].release)
            m_Nodes[i].release(*this, i);
    m_Nodes.clear();
    m_Data.clear();
}
