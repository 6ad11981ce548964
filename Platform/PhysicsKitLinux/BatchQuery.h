#pragma once

#include "Platform/PhysicsKitLinux/Foundation.h"
#include "Platform/PhysicsKitLinux/SceneQuery.h"

#include <LinearMath/btAlignedObjectArray.h>

// Ray casts queued on a scene and run together: raycast queues a ray,
// execute runs the queue in order against the scene's query world and
// writes one result per ray into the caller's result buffer, its touching
// hits into the caller's touch buffer while room lasts (a ray's room is the
// smaller of its maximum and what is left; a ray that fills it stops there
// and reports an overflow). Filters are shaders over the two
// filter records: the pre-filter per shape (kQueryPreFilter), the post-filter
// per hit (kQueryPostFilter). A batch takes at most maxRaycastsPerExecute
// rays between executes and reports the rest as an error. Main thread, not
// while a step runs; released before its scene.
namespace pkit
{
class Scene;

using BatchQueryPreFilterShader = QueryHitType (*)(const FilterData& queryData, const FilterData& shapeData,
                                                   const void* constantBlock, uint32_t constantBlockSize,
                                                   uint32_t& hitFlags);
using BatchQueryPostFilterShader = QueryHitType (*)(const FilterData& queryData, const FilterData& shapeData,
                                                    const void* constantBlock, uint32_t constantBlockSize,
                                                    const RaycastHit& hit);

enum BatchQueryStatus : uint8_t
{
    kBatchQueryPending = 0,
    kBatchQuerySuccess = 1,
    kBatchQueryOverflow = 2, // the ray's room filled up; the touches in it are kept
};

struct RaycastQueryResult
{
    RaycastHit block;
    RaycastHit* touches = nullptr;
    uint32_t nbTouches = 0;
    void* userData = nullptr;
    uint8_t queryStatus = kBatchQueryPending;
    bool hasBlock = false;
};

struct BatchQueryDesc
{
    uint32_t maxRaycastsPerExecute = 0;
    RaycastQueryResult* userRaycastResultBuffer = nullptr; // maxRaycastsPerExecute records
    RaycastHit* userRaycastTouchBuffer = nullptr;
    uint32_t raycastTouchBufferSize = 0;
    BatchQueryPreFilterShader preFilterShader = nullptr;
    BatchQueryPostFilterShader postFilterShader = nullptr;
    const void* filterShaderData = nullptr;
    uint32_t filterShaderDataSize = 0;
    // A description the batch can work with: room for each ray's result.
    bool isValid() const { return maxRaycastsPerExecute == 0 || userRaycastResultBuffer != nullptr; }
};

class BatchQuery : public KitAllocated
{
public:
    void raycast(const Vec3& origin, const Vec3& unitDirection, float distance, uint16_t maxTouchHits,
                 uint32_t hitFlags = kHitPosition | kHitNormal | kHitDistance,
                 const QueryFilterData& filterData = QueryFilterData{}, void* userData = nullptr);
    // Runs the queued rays and empties the queue.
    void execute();
    const BatchQueryDesc& getDesc() const { return m_Desc; }
    uint32_t getNbQueued() const { return uint32_t(m_Rays.size()); }
    void release();

private:
    friend class Scene;
    BatchQuery(Scene& scene, const BatchQueryDesc& desc);
    ~BatchQuery() = default;

    struct Ray
    {
        Vec3 origin, direction;
        float distance;
        uint16_t maxTouchHits;
        uint32_t hitFlags;
        QueryFilterData filterData;
        void* userData;
    };
    Scene* m_Scene;
    BatchQueryDesc m_Desc;
    btAlignedObjectArray<Ray> m_Rays;
};
} // namespace pkit
