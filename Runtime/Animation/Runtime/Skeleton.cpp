/*
 * Finds nodes by identifier with a linear scan and builds and inverts index maps, so mapping one
 * rig to another costs up to the product of their node counts.
 */
#include "Runtime/Animation/Runtime/Skeleton.h"

#include <algorithm>

namespace trovant
{

int32_t FindSkeletonNodeByID(const Skeleton& skeleton, uint32_t id)
{
    for (uint32_t i = 0; i < skeleton.m_NodeCount; ++i)
        if (skeleton.m_NodeIDs[i] == id)
            return int32_t(i);
    return -1;
}

void MapSkeletonIDs(const Skeleton& from, const Skeleton& to, int32_t* map)
{
    for (uint32_t i = 0; i < from.m_NodeCount; ++i)
        map[i] = FindSkeletonNodeByID(to, from.m_NodeIDs[i]);
}

void InvertIndexMap(int32_t* inverse, const int32_t* map, uint32_t mapCount, uint32_t targetCount)
{
    std::fill_n(inverse, targetCount, -1);
    // Entries other than -1 must be below targetCount.
    for (uint32_t i = 0; i < mapCount; ++i)
        if (map[i] != -1)
            inverse[map[i]] = int32_t(i);
}

} // namespace trovant
