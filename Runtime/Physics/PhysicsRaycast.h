#pragma once

#include "Runtime/Interfaces/IRaycast.h"

// The 3D physics module's ray casts over the kit's scene queries: the
// closest hit, every hit (in the kit's order, not sorted), the segment batch
// and the game object of a hit. A shape is hit when its layer is in the mask,
// it is not a trigger unless triggers are asked for, its body detects
// collisions and the hit lies beyond the ray's start (a ray starting inside a
// shape never reports it). An infinite distance reaches any shape. Main
// thread only; registered with SetIRaycast from kit set-up to shutdown.
class PhysicsRaycast : public IRaycast
{
public:
    int32_t RaycastSegments(const SegmentRaycast* segments, int32_t count, SegmentRaycastHit* results,
                            uint32_t layerMask, bool includeDynamic, int32_t maxShapes, int32_t triggerMode,
                            bool acceptStartHits) override;
    bool Raycast(const Ray& ray, uint32_t layerMask, int32_t triggerMode, RaycastHit* hit,
                 float maxDistance) override;
    void RaycastAll(const Ray& ray, uint32_t layerMask, int32_t triggerMode, dynamic_array<RaycastHit>& hits,
                    float maxDistance) override;
    Orvel::GameObject* GetHitGameObject(const RaycastHit& hit) override;

    // The every-hit cast into the shared result vector, valid until the next one.
    const dynamic_array<RaycastHit>& RaycastAllShared(const Ray& ray, uint32_t layerMask, int32_t triggerMode,
                                                      float maxDistance);

private:
    dynamic_array<RaycastHit> m_Results{kMemPhysics};
};

// Whether a query hits triggers: mode 1 no, 2 yes, 0 and any other value as
// the physics settings say.
bool QueriesHitTriggers(int32_t triggerMode);

void CreatePhysicsRaycast();
void DestroyPhysicsRaycast();
