/*
 * Rays wait in a queue until execute casts them in order through the scene, with the batch's
 * shaders adapted to the scene's filter callback. Result i belongs to the i-th queued ray, while
 * touches of all rays are packed one after another in a single shared buffer. The description is
 * copied but its buffers and shader data are not, so they must outlive each execute.
 */
#include "Platform/PhysicsKitLinux/BatchQuery.h"

#include "Platform/PhysicsKitLinux/Scene.h"
#include "Platform/PhysicsKitLinux/Shape.h"

#include <algorithm>

namespace pkit
{
namespace
{
// The shaders of a batch as the query world's per-shape filter.
class ShaderFilter : public QueryFilterCallback
{
public:
    explicit ShaderFilter(const BatchQueryDesc& desc) : m_Desc(desc) {}
    QueryHitType preFilter(const FilterData& queryData, const Shape& shape, const RigidActor&,
                           uint32_t& hitFlags) override
    {
        if (m_Desc.preFilterShader == nullptr)
            return kQueryHitBlock;
        return m_Desc.preFilterShader(queryData, shape.getQueryFilterData(), m_Desc.filterShaderData,
                                      m_Desc.filterShaderDataSize, hitFlags);
    }
    QueryHitType postFilter(const FilterData& queryData, const RaycastHit& hit) override
    {
        // A hit without a shape has no filter record to pass on, so it blocks without asking the
        // shader.
        if (m_Desc.postFilterShader == nullptr || hit.shape == nullptr)
            return kQueryHitBlock;
        return m_Desc.postFilterShader(queryData, hit.shape->getQueryFilterData(), m_Desc.filterShaderData,
                                       m_Desc.filterShaderDataSize, hit);
    }

private:
    const BatchQueryDesc& m_Desc;
};

// One ray's touches go to its part of the touch buffer; a full part ends the ray as an overflow.
class BatchHits : public RaycastCallback
{
public:
    BatchHits(RaycastHit* room, uint32_t size) : RaycastCallback(room, size) {}
    bool processTouches(const RaycastHit*, uint32_t count) override
    {
        // Reaching the limit already counts as overflow: with room for 3, a count of 3 sets the
        // flag and 2 does not.
        if (count >= maxNbTouches)
            overflowed = true;
        return false;
    }
    bool overflowed = false;
};
} // namespace

BatchQuery::BatchQuery(Scene& scene, const BatchQueryDesc& desc) : m_Scene(&scene), m_Desc(desc)
{
}

void BatchQuery::raycast(const Vec3& origin, const Vec3& unitDirection, float distance, uint16_t maxTouchHits,
                         uint32_t hitFlags, const QueryFilterData& filterData, void* userData)
{
    // This bound also keeps execute inside the result buffer, which is indexed by queue position;
    // a refused ray gets no result record.
    if (uint32_t(m_Rays.size()) >= m_Desc.maxRaycastsPerExecute)
    {
        ReportError(kErrorInvalidOperation,
                    "BatchQuery::raycast: more rays than the batch's maximum per execute", __FILE__,
                    __LINE__);
        return;
    }
    m_Rays.push_back(Ray{origin, unitDirection, distance, maxTouchHits, hitFlags, filterData, userData});
}

void BatchQuery::execute()
{
    ShaderFilter filter(m_Desc);
    uint32_t touchesUsed = 0;
    for (int i = 0; i < m_Rays.size(); ++i)
    {
        const Ray& ray = m_Rays[i];
        RaycastQueryResult& result = m_Desc.userRaycastResultBuffer[i];
        result = RaycastQueryResult{};
        result.userData = ray.userData;
        // With a buffer of 10, 7 used and a ray maximum of 5, the room is 3. The subtraction
        // relies on no ray reporting more touches than its room, or it would wrap around.
        const uint32_t room =
            m_Desc.userRaycastTouchBuffer == nullptr
                ? 0u
                : std::min<uint32_t>(ray.maxTouchHits, m_Desc.raycastTouchBufferSize - touchesUsed);
        BatchHits hits(room > 0 ? m_Desc.userRaycastTouchBuffer + touchesUsed : nullptr, room);
        QueryFilterData filterData = ray.filterData;
        // Without a shader the flag is cleared in this ray's copy, so the query is not asked to
        // filter at that stage.
        if (m_Desc.preFilterShader == nullptr)
            filterData.flags &= ~uint32_t(kQueryPreFilter);
        if (m_Desc.postFilterShader == nullptr)
            filterData.flags &= ~uint32_t(kQueryPostFilter);
        m_Scene->raycast(ray.origin, ray.direction, ray.distance, hits, ray.hitFlags, filterData, &filter);
        result.hasBlock = hits.hasBlock;
        if (hits.hasBlock)
            result.block = hits.block;
        result.nbTouches = hits.nbTouches;
        // Points into the caller's touch buffer, so it stays usable only as long as that memory is
        // not reused, for example by the next execute.
        result.touches = hits.nbTouches > 0 ? hits.touches : nullptr;
        // Advances by the touches found, not by the room granted, so space a ray leaves over goes
        // to the next one.
        touchesUsed += hits.nbTouches;
        result.queryStatus = hits.overflowed ? kBatchQueryOverflow : kBatchQuerySuccess;
    }
    m_Rays.clear();
}

void BatchQuery::release()
{
    m_Scene->releaseBatchQuery(*this);
}
} // namespace pkit
