/*
 * Copies vectors, quaternions and transforms across the boundary component by component; the
 * transform versions build on the other two.
 */
#pragma once

#include "Platform/PhysicsKitLinux/KitTypes.h"

#include <LinearMath/btTransform.h>

// Conversions between the kit's value types and Bullet's; kit-internal.
namespace pkit
{
inline btVector3 ToBullet(const Vec3& v)
{
    return btVector3(v.x, v.y, v.z);
}
inline btQuaternion ToBullet(const Quat& q)
{
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline btTransform ToBullet(const Transform& t)
{
    return btTransform(ToBullet(t.q), ToBullet(t.p));
}
inline Vec3 FromBullet(const btVector3& v)
{
    return Vec3{v.x(), v.y(), v.z()};
}
inline Quat FromBullet(const btQuaternion& q)
{
    return Quat{q.x(), q.y(), q.z(), q.w()};
}
inline Transform FromBullet(const btTransform& t)
{
    // Bullet keeps the rotation as a matrix, so the quaternion is recomputed and may come back as
    // -q, the same rotation.
    return Transform{FromBullet(t.getOrigin()), FromBullet(t.getRotation())};
}
} // namespace pkit
