#pragma once

#include "Platform/Calvex/Array.h"
#include "Platform/Calvex/List.h"
#include "Scripts/EngineAPI/Physics/Collider2D.h"
#include "Scripts/EngineAPI/Physics/RaycastHit2D.h"

#include <limits>

// 2D physics queries for scripts: the nearest collider along a ray or every
// one, the collider under a point or every one. Depths are the world z of
// the colliders' transforms; the forms without a depth range take every z.
// No result is an empty record, null or an empty array, never an exception.
namespace OrvelEngine
{
class Physics2D : public calvex::MObject
{
    CALVEX_CLASS(Physics2D, calvex::MObject);

public:
    static constexpr int32_t kDefaultRaycastLayers = -5; // every layer but "Ignore Raycast"
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    using HitArray = calvex::Ref<calvex::Array<RaycastHit2D>>;
    using ColliderArray = calvex::Ref<calvex::Array<calvex::Ref<Collider2D>>>;

    // Answers the number of hits (0 or 1); the record is written only on a hit.
    static int32_t Internal_Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask,
                                    float minDepth, float maxDepth, RaycastHit2D& hit);
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask,
                                float minDepth, float maxDepth);
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance = kInfinity,
                                int32_t layerMask = kDefaultRaycastLayers);
    static HitArray RaycastAll(Vector2 origin, Vector2 direction, float distance = kInfinity,
                               int32_t layerMask = kDefaultRaycastLayers);
    static calvex::Ref<Collider2D> OverlapPoint(Vector2 point, int32_t layerMask = kDefaultRaycastLayers);
    static ColliderArray OverlapPointAll(Vector2 point, int32_t layerMask = kDefaultRaycastLayers);

private:
    static void StaticInit();
    // The class's one static field: a list made empty when the class starts.
    static calvex::Ref<calvex::List<calvex::Ref<Rigidbody2D>>> s_Rigidbodies;
};
} // namespace OrvelEngine
