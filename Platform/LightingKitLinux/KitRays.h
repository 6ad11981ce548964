#pragma once

#include "Platform/LightingKitLinux/KitMath.h"

#include <embree3/rtcore.h>

// The one form of ray the precompute and the solver trace: from origin along
// direction up to distance, every geometry mask, no flags.
namespace lkit
{
inline RTCRay MakeKitRay(Vec3 origin, Vec3 direction, float distance)
{
    RTCRay ray{};
    ray.org_x = origin.x;
    ray.org_y = origin.y;
    ray.org_z = origin.z;
    ray.dir_x = direction.x;
    ray.dir_y = direction.y;
    ray.dir_z = direction.z;
    ray.tnear = 0.0f;
    ray.tfar = distance;
    ray.mask = ~0u;
    return ray;
}
} // namespace lkit
