#pragma once

#include "Runtime/Serialize/OffsetPtr.h"

#include <cstdint>

// A rig as a flat array of nodes, parents before children, each with the
// identifier of its path. Skeletons are built inside the avatar's constant
// and read only by the runtime; node 0 is the root.
namespace trovant
{

// A bone's muscle frame, defined with the human rig.
struct Axes;

struct SkeletonNode
{
    int32_t m_ParentIndex; // -1 for a root; otherwise below the node's own index
    int32_t m_AxesIndex;   // into m_Axes, or -1

    static const char* GetTypeString() { return "Node"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ParentIndex, "m_ParentId");
        transfer.Transfer(m_AxesIndex, "m_AxesId");
    }
};

struct Skeleton
{
    uint32_t m_NodeCount = 0;
    OffsetPtr<SkeletonNode> m_Nodes;
    OffsetPtr<uint32_t> m_NodeIDs;
    uint32_t m_AxesCount = 0;
    OffsetPtr<Axes> m_Axes;

    // The blob passes; the file form is the avatar asset's.
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.TransferBlobArray(m_NodeCount, m_Nodes, "m_Node");
        transfer.TransferArrayData(m_NodeIDs.IsNull() ? 0 : m_NodeCount, m_NodeIDs, "m_ID");
        transfer.TransferBlobArray(m_AxesCount, m_Axes, "m_AxesArray");
    }
};

// The first node with identifier id, or -1.
int32_t FindSkeletonNodeByID(const Skeleton& skeleton, uint32_t id);
// map[i] (one entry per node of from) = the node of to with from's
// identifier i, or -1.
void MapSkeletonIDs(const Skeleton& from, const Skeleton& to, int32_t* map);
// inverse[0 .. targetCount) = -1, then inverse[map[i]] = i for every i with
// map[i] != -1, a later i winning over an earlier one.
void InvertIndexMap(int32_t* inverse, const int32_t* map, uint32_t mapCount, uint32_t targetCount);

} // namespace trovant
