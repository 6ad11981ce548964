#pragma once

#include "Runtime/Math/Ray.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"

#include <cstdint>

class Collider2D;
namespace Orvel
{
class GameObject;
}

// One hit of a 2D query, laid out as the scripts' RaycastHit2D: the cast
// shape's centre at the hit, the contact point and normal, the distance
// along the cast and its fraction of the cast's length, the collider.
struct RaycastHit2D
{
    Vector2f centroid;
    Vector2f point;
    Vector2f normal;
    float distance = 0.0f;
    float fraction = 0.0f;
    Collider2D* collider = nullptr;
};

// One swept circle of IPhysics2D::CircleCastBatch, and what its hit gives.
struct CircleCast2D
{
    int32_t identifier = 0;
    Vector3f start;
    Vector3f end;
    float radius = 0.0f;
};
struct CircleCast2DResult
{
    int32_t identifier = 0;
    Vector3f position; // on the hit surface, at the end's z
    Vector3f normal;
    int32_t colliderInstanceID = 0;
    int32_t ownerInstanceID = 0; // the collider's rigid body, else the collider
};

// What the engine asks of the 2D physics module. Main thread only.
class IPhysics2D
{
public:
    virtual ~IPhysics2D() = default;
    // One world step with the fixed delta time; poses written back to transforms.
    virtual void FixedUpdate() = 0;
    // Once per frame: the poses of interpolating and extrapolating bodies.
    virtual void DynamicUpdate() = 0;
    // The script-side Collision2D of a buffered collision record (a message's data), from the
    // receiving side; null when the scripts lack the class.
    virtual void* CreateCollision2D(const void* record) = 0;
    // Whether a 3D ray (within distance; +infinity for no limit) hits a 2D collider whose
    // game object's layer is in layerMask; the nearest such hit goes to hit.
    virtual bool GetRayIntersection(const Ray& ray, int32_t layerMask, RaycastHit2D& hit, float distance) = 0;
    // The game object of the hit collider's rigid body, else of the collider; null without a collider.
    virtual Orvel::GameObject* GetHitGameObject(const RaycastHit2D& hit) = 0;
    // Sweeps each circle from start to end and writes one record per circle that hit something,
    // at most limit records; answers how many were written.
    virtual int32_t CircleCastBatch(const CircleCast2D* casts, int32_t castCount, CircleCast2DResult* results,
                                    int32_t layerMask, int32_t limit) = 0;
};
