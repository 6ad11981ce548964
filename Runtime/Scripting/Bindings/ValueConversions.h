#pragma once

#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Mono/EngineValueTypes.h"

#include <cstring>

// Engine API value types cross by address; the bodies read and write them
// field by field, so neither side depends on the other's padding or defaults.
inline Vector3f ToNative(const OrvelEngine::Vector3& v)
{
    return Vector3f(v.x, v.y, v.z);
}
inline Quaternionf ToNative(const OrvelEngine::Quaternion& q)
{
    return Quaternionf(q.x, q.y, q.z, q.w);
}
inline void WriteValue(OrvelEngine::Vector3* out, const Vector3f& v)
{
    out->x = v.x;
    out->y = v.y;
    out->z = v.z;
}
inline void WriteValue(OrvelEngine::Quaternion* out, const Quaternionf& q)
{
    out->x = q.x;
    out->y = q.y;
    out->z = q.z;
    out->w = q.w;
}
inline void WriteValue(OrvelEngine::Matrix4x4* out, const Matrix4x4f& m)
{
    static_assert(sizeof(m.m_Data) == sizeof(out->m));
    std::memcpy(out->m, m.m_Data, sizeof(out->m));
}
