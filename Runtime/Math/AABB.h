#pragma once

#include "Runtime/Math/Vector3f.h"

#include <cmath>

// An axis-aligned box as centre and half extents.
struct AABB
{
    Vector3f m_Center;
    Vector3f m_Extent;

    static const char* GetTypeString() { return "AABB"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Center, "m_Center");
        transfer.Transfer(m_Extent, "m_Extent");
    }
};
static_assert(sizeof(AABB) == 24);

// An axis-aligned box as its minimum and maximum corners.
struct MinMaxAABB
{
    Vector3f m_Min;
    Vector3f m_Max;
};
static_assert(sizeof(MinMaxAABB) == 24);

// True when the boxes overlap on every axis; touching counts.
inline bool IntersectAABBAABB(const AABB& a, const AABB& b)
{
    for (int axis = 0; axis < 3; ++axis)
        if (std::fabs(a.m_Center[axis] - b.m_Center[axis]) > a.m_Extent[axis] + b.m_Extent[axis])
            return false;
    return true;
}
