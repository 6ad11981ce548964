#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Math/Ray.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"

#include <cstddef>
#include <cstdint>

namespace Orvel
{
class GameObject;
}

// One hit of a ray cast; collider is the physics module's own. The managed
// RaycastHit has this layout, so arrays of hits are copied as they are.
struct RaycastHit
{
    Vector3f point;
    Vector3f normal;
    // The source triangle of a mesh hit; -1 (all bits) for other shapes.
    uint32_t faceIndex = 0;
    float distance = 0.0f;
    Vector2f textureCoord;
    void* collider = nullptr;
};
static_assert(sizeof(RaycastHit) == 48 && offsetof(RaycastHit, faceIndex) == 24 &&
                  offsetof(RaycastHit, distance) == 28 && offsetof(RaycastHit, textureCoord) == 32 &&
                  offsetof(RaycastHit, collider) == 40,
              "the managed RaycastHit copies this layout");

// A segment of a batch: the caller's word, then start and end (the 32-byte
// records of Runtime/Math/PhysicsGeometry.h).
struct SegmentRaycast
{
    int32_t userData;
    Vector3f start;
    Vector3f end;
    int32_t reserved;
};
static_assert(sizeof(SegmentRaycast) == 32 && offsetof(SegmentRaycast, start) == 4);

// The closest hit of one segment: its index in the batch, the hit, the hit
// collider and its owner (the collider's rigid body, else the collider).
struct SegmentRaycastHit
{
    int32_t segmentIndex;
    Vector3f point;
    Vector3f normal;
    int32_t colliderInstanceID;
    int32_t ownerInstanceID;
};

// The 3D physics module's ray casts, for cameras and events that pick
// objects. Null (GetIRaycast) until a physics module registers one. Rays
// carry a unit direction. Trigger mode 0 follows the physics settings, 1
// ignores triggers, 2 hits them; any other value acts as 0.
class IRaycast
{
public:
    virtual ~IRaycast() = default;
    // Results written for a batch of segments (room for one per segment):
    // each segment's closest hit among the shapes near the batch.
    virtual int32_t RaycastSegments(const SegmentRaycast* /*segments*/, int32_t /*count*/,
                                    SegmentRaycastHit* /*results*/, uint32_t /*layerMask*/,
                                    bool /*includeDynamic*/, int32_t /*maxShapes*/, int32_t /*triggerMode*/,
                                    bool /*acceptStartHits*/)
    {
        return 0;
    }
    // True, with the nearest hit, when the ray meets a collider on the layer
    // mask within the distance.
    virtual bool Raycast(const Ray& ray, uint32_t layerMask, int32_t triggerMode, RaycastHit* hit,
                         float maxDistance) = 0;
    // Appends every hit along the ray, in the order the physics meets them
    // (not sorted by distance).
    virtual void RaycastAll(const Ray& /*ray*/, uint32_t /*layerMask*/, int32_t /*triggerMode*/,
                            dynamic_array<RaycastHit>& /*hits*/, float /*maxDistance*/)
    {
    }
    // The game object of the hit collider's rigid body, else of the collider; null without collider.
    virtual Orvel::GameObject* GetHitGameObject(const RaycastHit& hit) = 0;
};
