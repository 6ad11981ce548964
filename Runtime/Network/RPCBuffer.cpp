#include "Runtime/Network/RPCBuffer.h"

std::vector<RPCBufferEntry> RPCBuffer::Remove(NetworkPlayer player, const NetworkViewID& viewID,
                                              uint32_t groupMask)
{
    const NetworkViewID unassigned{};
    std::vector<RPCBufferEntry> removed;
    std::vector<RPCBufferEntry> kept;
    for (RPCBufferEntry& entry : m_Entries)
    {
        const bool inGroup = (groupMask & (1u << (static_cast<uint32_t>(entry.group) % 32))) != 0;
        const bool ofView = viewID == unassigned || viewID == entry.viewID;
        const bool ofPlayer = player == kNoPlayer || player == entry.playerID;
        (inGroup && ofView && ofPlayer ? removed : kept).push_back(std::move(entry));
    }
    m_Entries = std::move(kept);
    return removed;
}
