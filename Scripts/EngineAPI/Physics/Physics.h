#pragma once

#include "Platform/Calvex/Array.h"
#include "Scripts/EngineAPI/Physics/QueryTriggerInteraction.h"
#include "Scripts/EngineAPI/Physics/RaycastHit.h"

#include <limits>

// 3D physics queries for scripts: the nearest collider along a ray, or every
// one. A zero direction hits nothing; the distance is along the normalised
// direction; infinity reaches any collider.
namespace OrvelEngine
{
class Physics : public calvex::MObject
{
    CALVEX_CLASS(Physics, calvex::MObject);

public:
    static constexpr int32_t kDefaultRaycastLayers = -5; // every layer but "Ignore Raycast"
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    using HitArray = calvex::Ref<calvex::Array<RaycastHit>>;

    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                        int32_t layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
    static bool Internal_Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                                 int32_t layerMask, QueryTriggerInteraction queryTriggerInteraction);
    static bool Raycast(Ray ray, RaycastHit& hit, float maxDistance, int32_t layerMask);
    static bool Raycast(Ray ray, RaycastHit& hit, float maxDistance, int32_t layerMask,
                        QueryTriggerInteraction queryTriggerInteraction);
    static HitArray RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int32_t layerMask,
                               QueryTriggerInteraction queryTriggerInteraction);
    static HitArray RaycastAll(Ray ray, float maxDistance, int32_t layerMask);
    static HitArray RaycastAll(Ray ray, float maxDistance, int32_t layerMask,
                               QueryTriggerInteraction queryTriggerInteraction);
};
} // namespace OrvelEngine
