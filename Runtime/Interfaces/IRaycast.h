#pragma once

#include "Runtime/Math/Ray.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"

#include <cstdint>

// The nearest collider a ray cast hit; collider is the physics module's own.
struct RaycastHit
{
    Vector3f point;
    Vector3f normal;
    uint32_t faceIndex = 0;
    float distance = 0.0f;
    Vector2f textureCoord;
    void* collider = nullptr;
};

// The 3D physics module's ray casts, for cameras and events that pick
// objects. Null (GetIRaycast) until a physics module registers one.
class IRaycast
{
public:
    virtual ~IRaycast() = default;
    // True, with the nearest hit, when the ray meets a collider on the layer
    // mask within the distance. Trigger mode 0 follows the physics settings,
    // 1 ignores triggers, 2 hits them.
    virtual bool Raycast(const Ray& ray, uint32_t layerMask, int32_t triggerMode, RaycastHit* hit,
                         float maxDistance) = 0;
};
