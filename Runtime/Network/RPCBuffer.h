#pragma once

#include "Platform/NetKitLinux/BitStream.h"
#include "Runtime/Network/NetworkViewID.h"

#include <cstdint>
#include <string>
#include <vector>

// One remote call the server keeps for players who join later: its name, the
// view it addresses (unassigned for an instantiation), who sent it, its group
// and a copy of its argument bits, exact to the bit.
struct RPCBufferEntry
{
    std::string name;
    NetworkViewID viewID;
    NetworkPlayer playerID = kNoPlayer;
    int32_t group = 0;
    netkit::BitStream arguments;
};

// The server's buffered calls in the order they arrived, which is the order a
// joining player receives them in. A player who leaves keeps his entries.
class RPCBuffer
{
public:
    void Add(RPCBufferEntry entry) { m_Entries.push_back(std::move(entry)); }
    // Takes out, in order, every entry whose group bit is set in groupMask,
    // whose view is viewID (any when unassigned) and whose sender is player
    // (any for kNoPlayer); the rest keep their order.
    std::vector<RPCBufferEntry> Remove(NetworkPlayer player, const NetworkViewID& viewID, uint32_t groupMask);
    const std::vector<RPCBufferEntry>& GetEntries() const { return m_Entries; }
    void Clear() { m_Entries.clear(); }

private:
    std::vector<RPCBufferEntry> m_Entries;
};
