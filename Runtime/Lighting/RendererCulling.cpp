#include "Runtime/Lighting/RendererCulling.h"

#include "Runtime/Camera/Culling/BaseRenderer.h"
#include "Runtime/Camera/Culling/SceneNode.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Math/Frustum.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace
{
// Layers past 31 shift the 64-bit mask to 0.
bool LayerInMask(uint32_t layer, uint32_t mask)
{
    return ((uint64_t(mask) >> std::min(layer, 32u)) & 1) != 0;
}

bool PassesLayerAndLOD(const SceneNode& node, const CullingParameters& parameters)
{
    // Non-short-circuit: all three are cheap, and a branch per test costs more.
    const bool candidate = LayerInMask(node.layer, parameters.cullingMask) & (node.renderer != nullptr) &
                           (node.removalPending == 0);
    if (node.lodMask == 0)
        return candidate;
    if (node.lodGroupIndex >= parameters.lodGroupCount || parameters.lodGroupSelection == nullptr)
        return false;
    return candidate && (parameters.lodGroupSelection[node.lodGroupIndex] & node.lodMask) != 0;
}

bool PassesCullDistance(const SceneNode& node, const AABB& bounds, const CullingParameters& parameters)
{
    if (node.layer >= 32)
        return false;
    const float d = parameters.layerCullDistances[node.layer];
    switch (parameters.layerCullMode)
    {
    case kLayerCullSpherical:
        return d == 0.0f || SqrMagnitude(bounds.m_Center - parameters.position) <= d * d;
    case kLayerCullPlanar:
    {
        const Plane plane{parameters.layerCullPlaneNormal, d};
        return AABBInsidePlanes(bounds, &plane, 1);
    }
    default:
        return true;
    }
}

bool PassesFrustum(const AABB& bounds, const CullingParameters& parameters)
{
    return AreBoundsFinite(bounds) &&
           AABBInsidePackedPlanes(bounds, parameters.packedPlanes, parameters.GetPaddedPlaneCount());
}

bool PassesShadowCaster(const SceneNode& node, const AABB& bounds, const ShadowCullingParameters& parameters)
{
    const BaseRenderer* renderer = node.renderer;
    if (renderer == nullptr || node.removalPending || renderer->GetCastShadows() == 0 ||
        !AreBoundsFinite(bounds))
        return false;
    if (parameters.excludeLightmapped && renderer->GetLightmapIndex() != 0xFFFF)
        return false;
    if (!LayerInMask(node.layer, parameters.lightCullingMask))
        return false;
    const float d = parameters.shadowCullDistances[node.layer];
    if (d == 0.0f)
        return true;
    if (parameters.sphericalShadowCull)
        return SqrMagnitude(bounds.m_Center - parameters.cameraPosition) <= d * d;
    const Plane plane{parameters.shadowCullPlaneNormal, d + parameters.shadowCullPlaneOffset};
    return AABBInsidePlanes(bounds, &plane, 1);
}

// Keeps the indices for which keep(index) holds, in order.
template <typename Keep> void CompactList(IndexList& list, Keep keep)
{
    int32_t kept = 0;
    for (int32_t i = 0; i < list.size; ++i)
    {
        const int32_t index = list.indices[i];
        if (keep(index))
            list.indices[kept++] = index;
    }
    list.size = kept;
}

template <typename Keep> void AppendRange(IndexList& list, int32_t first, int32_t end, Keep keep)
{
    int32_t* out = list.indices + list.size;
    for (int32_t index = first; index < end; ++index)
        if (keep(index))
            *out++ = index;
    list.size = int32_t(out - list.indices);
}

bool LocalBoundsMeetLightFrustum(const BaseRenderer& renderer, const SpotLightCullData& light)
{
    const Matrix4x4f clip = light.projection * light.view * renderer.GetWorldMatrix();
    Plane planes[6];
    ExtractProjectionPlanes(clip, planes);
    return AABBInsidePlanes(renderer.GetLocalBounds(), planes);
}

// The planes of one cull pass with their normals' absolute values, so the
// per-box test is multiplies and adds only.
struct AbsPlaneGroup
{
    PackedPlaneGroup plane;
    PackedPlaneGroup absolute; // d unused
};

int32_t PrepareAbsPlanes(const CullingParameters& parameters, AbsPlaneGroup* groups)
{
    const int32_t count = PackedPlaneGroupCount(parameters.cullingPlaneCount);
    for (int32_t g = 0; g < count; ++g)
    {
        groups[g].plane = parameters.packedPlanes[g];
        for (int lane = 0; lane < 4; ++lane)
        {
            groups[g].absolute.x[lane] = std::fabs(groups[g].plane.x[lane]);
            groups[g].absolute.y[lane] = std::fabs(groups[g].plane.y[lane]);
            groups[g].absolute.z[lane] = std::fabs(groups[g].plane.z[lane]);
            groups[g].absolute.d[lane] = 0.0f;
        }
    }
    return count;
}

#if defined(__SSE2__)
// Whether the box is inside or across every plane, without branches: in
// random scene order the answer is a coin toss for the predictor.
template <int32_t GroupCount>
bool BoxInsideAllPlanes(const AABB& box, const AbsPlaneGroup* groups, int32_t count)
{
    const int32_t n = GroupCount > 0 ? GroupCount : count;
    const __m128 cx = _mm_set1_ps(box.m_Center.x), cy = _mm_set1_ps(box.m_Center.y);
    const __m128 cz = _mm_set1_ps(box.m_Center.z);
    const __m128 ex = _mm_set1_ps(box.m_Extent.x), ey = _mm_set1_ps(box.m_Extent.y);
    const __m128 ez = _mm_set1_ps(box.m_Extent.z);
    __m128 outside = _mm_setzero_ps();
    for (int32_t g = 0; g < n; ++g)
    {
        const PackedPlaneGroup& p = groups[g].plane;
        const PackedPlaneGroup& a = groups[g].absolute;
        const __m128 centre =
            _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_load_ps(p.x), cx), _mm_mul_ps(_mm_load_ps(p.y), cy)),
                       _mm_add_ps(_mm_mul_ps(_mm_load_ps(p.z), cz), _mm_load_ps(p.d)));
        const __m128 reach =
            _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_load_ps(a.x), ex), _mm_mul_ps(_mm_load_ps(a.y), ey)),
                       _mm_mul_ps(_mm_load_ps(a.z), ez));
        outside = _mm_or_ps(outside, _mm_cmplt_ps(_mm_add_ps(centre, reach), _mm_setzero_ps()));
    }
    return _mm_movemask_ps(outside) == 0;
}
#else
template <int32_t GroupCount>
bool BoxInsideAllPlanes(const AABB& box, const AbsPlaneGroup* groups, int32_t count)
{
    bool inside = true;
    for (int32_t g = 0; g < count; ++g)
        for (int lane = 0; lane < 4; ++lane)
        {
            const PackedPlaneGroup& p = groups[g].plane;
            const PackedPlaneGroup& a = groups[g].absolute;
            const float distance = p.x[lane] * box.m_Center.x + p.y[lane] * box.m_Center.y +
                                   p.z[lane] * box.m_Center.z + p.d[lane] + a.x[lane] * box.m_Extent.x +
                                   a.y[lane] * box.m_Extent.y + a.z[lane] * box.m_Extent.z;
            inside &= !(distance < 0.0f);
        }
    return inside;
}
#endif

// The layer, LOD and frustum tests in one pass over a range, every index
// written and the count advanced only for those that pass.
template <int32_t GroupCount>
int32_t CullRangeWith(const SceneNode* nodes, const AABB* bounds, int32_t first, int32_t end,
                      const CullingParameters& parameters, const AbsPlaneGroup* groups, int32_t groupCount,
                      int32_t* out)
{
    int32_t count = 0;
    for (int32_t i = first; i < end; ++i)
    {
        const bool pass = PassesLayerAndLOD(nodes[i], parameters) & AreBoundsFinite(bounds[i]) &
                          BoxInsideAllPlanes<GroupCount>(bounds[i], groups, groupCount);
        out[count] = i;
        count += pass ? 1 : 0;
    }
    return count;
}

int32_t CullRange(const SceneNode* nodes, const AABB* bounds, int32_t first, int32_t end,
                  const CullingParameters& parameters, int32_t* out)
{
    AbsPlaneGroup groups[PackedPlaneGroupCount(kMaxCullingPlanes)];
    const int32_t count = PrepareAbsPlanes(parameters, groups);
    // A camera's six planes make two groups: the common case, unrolled.
    if (count == 2)
        return CullRangeWith<2>(nodes, bounds, first, end, parameters, groups, count, out);
    return CullRangeWith<0>(nodes, bounds, first, end, parameters, groups, count, out);
}

// One block's visible indices, written to out.
void CullBlock(const SceneCullingJobs& jobs, SceneCullingBlock& block, int32_t* out)
{
    const CullingParameters& parameters = *jobs.parameters;
    const RendererCullData& data = parameters.renderers[block.list];
    IndexList part{out, 0, block.end - block.first};
    part.size = CullRange(data.nodes, data.bounds, block.first, block.end, parameters, part.indices);
    if (parameters.layerCullMode != kLayerCullNone)
        CullDistanceList(data.nodes, data.bounds, parameters, part);
    block.visibleCount = part.size;
}

// On one thread: each block written where its range starts in its list,
// then each list's blocks moved together in order.
void CullBlocksInPlace(void* userData, uint32_t)
{
    SceneCullingJobs& jobs = *static_cast<SceneCullingJobs*>(userData);
    for (SceneCullingBlock& block : jobs.blocks)
    {
        CullBlock(jobs, block, jobs.visible[block.list].indices + block.first);
        IndexList& list = jobs.visible[block.list];
        if (list.size != block.first)
            std::memmove(list.indices + list.size, list.indices + block.first,
                         sizeof(int32_t) * size_t(block.visibleCount));
        list.size += block.visibleCount;
    }
}

bool IsBlockCulled(SceneCullingBlock& block)
{
    return std::atomic_ref<int32_t>(block.culled).load(std::memory_order_seq_cst) != 0;
}

// Gives the blocks culled in an unbroken run from the first unplaced one
// their place in their lists. One thread places at a time; a thread finding
// the placing taken leaves its block to that one, which looks again after
// letting go, so no culled block is left unplaced.
void PlaceCulledBlocks(SceneCullingJobs& jobs)
{
    const int32_t count = int32_t(jobs.blocks.size());
    int32_t placed = 0;
    do
    {
        if (jobs.placing.exchange(true, std::memory_order_seq_cst))
            return;
        placed = jobs.placedBlocks.load(std::memory_order_relaxed);
        const int32_t first = placed;
        for (; placed < count && IsBlockCulled(jobs.blocks[size_t(placed)]); ++placed)
        {
            SceneCullingBlock& block = jobs.blocks[size_t(placed)];
            IndexList& list = jobs.visible[block.list];
            block.output = list.size;
            list.size += block.visibleCount;
        }
        if (placed != first)
            jobs.placedBlocks.store(placed, std::memory_order_release);
        jobs.placing.store(false, std::memory_order_seq_cst);
    } while (placed < count && IsBlockCulled(jobs.blocks[size_t(placed)]));
}

// Copies placed blocks from the scratch array into their lists, each block by
// the one thread that claims it.
void CopyPlacedBlocks(SceneCullingJobs& jobs)
{
    int32_t next = jobs.nextCopy.load(std::memory_order_relaxed);
    while (next < jobs.placedBlocks.load(std::memory_order_acquire))
    {
        if (!jobs.nextCopy.compare_exchange_weak(next, next + 1, std::memory_order_relaxed))
            continue;
        const SceneCullingBlock& block = jobs.blocks[size_t(next)];
        std::memcpy(jobs.visible[block.list].indices + block.output, jobs.scratch.data() + block.scratch,
                    sizeof(int32_t) * size_t(block.visibleCount));
        next = jobs.nextCopy.load(std::memory_order_relaxed);
    }
}

// On the workers. Blocks are claimed rather than dealt out: a worker woken
// late or preempted holds up at most the block it runs, and the others (the
// waiting thread among them) take the rest. Each block is culled into the
// scratch array, then placed as soon as every block before it is, and copied
// into its list by whichever job comes by next. So the lists fill while the
// culling goes on, no job waits for another, and what is left when the last
// block is culled is the copying of the last few.
void CullClaimedBlocks(void* userData, uint32_t)
{
    SceneCullingJobs& jobs = *static_cast<SceneCullingJobs*>(userData);
    const int32_t count = int32_t(jobs.blocks.size());
    for (int32_t i = jobs.nextBlock.fetch_add(1, std::memory_order_relaxed); i < count;
         i = jobs.nextBlock.fetch_add(1, std::memory_order_relaxed))
    {
        SceneCullingBlock& block = jobs.blocks[size_t(i)];
        CullBlock(jobs, block, jobs.scratch.data() + block.scratch);
        std::atomic_ref<int32_t>(block.culled).store(1, std::memory_order_seq_cst);
        PlaceCulledBlocks(jobs);
        CopyPlacedBlocks(jobs);
    }
}
} // namespace

bool AreBoundsFinite(const AABB& bounds)
{
    const Vector3f& c = bounds.m_Center;
    const Vector3f& e = bounds.m_Extent;
    // Non-short-circuit: this runs for every node of every cull.
    return std::isfinite(c.x) & std::isfinite(c.y) & std::isfinite(c.z) & std::isfinite(e.x) &
           std::isfinite(e.y) & std::isfinite(e.z);
}

void FrustumCullRange(const AABB* bounds, int32_t first, int32_t end, const CullingParameters& parameters,
                      IndexList& list)
{
    AppendRange(list, first, end, [&](int32_t i) { return PassesFrustum(bounds[i], parameters); });
}

void FrustumCullList(const AABB* bounds, const CullingParameters& parameters, IndexList& list)
{
    if (parameters.cullingPlaneCount > 0)
        CompactList(list, [&](int32_t i) { return PassesFrustum(bounds[i], parameters); });
}

void LayerAndLODCullRange(const SceneNode* nodes, int32_t first, int32_t end,
                          const CullingParameters& parameters, IndexList& list)
{
    AppendRange(list, first, end, [&](int32_t i) { return PassesLayerAndLOD(nodes[i], parameters); });
}

void CullDistanceList(const SceneNode* nodes, const AABB* bounds, const CullingParameters& parameters,
                      IndexList& list)
{
    CompactList(list, [&](int32_t i) { return PassesCullDistance(nodes[i], bounds[i], parameters); });
}

void LayerLODAndDistanceList(const SceneNode* nodes, const AABB* bounds, const CullingParameters& parameters,
                             IndexList& list)
{
    CompactList(list,
                [&](int32_t i) {
                    return PassesLayerAndLOD(nodes[i], parameters) &&
                           PassesCullDistance(nodes[i], bounds[i], parameters);
                });
}

void ShadowCasterList(const SceneNode* nodes, const AABB* bounds, const ShadowCullingParameters& parameters,
                      IndexList& list)
{
    CompactList(list, [&](int32_t i) { return PassesShadowCaster(nodes[i], bounds[i], parameters); });
}

void PointLightCasterList(const SceneNode* nodes, const AABB* bounds,
                          const ShadowCullingParameters& parameters, const Sphere& light, IndexList& list)
{
    CompactList(list,
                [&](int32_t i)
                {
                    return PassesShadowCaster(nodes[i], bounds[i], parameters) &&
                           PointToAABBSqrDistance(light.center, bounds[i]) < light.radius * light.radius;
                });
}

void SpotLightCasterList(const SceneNode* nodes, const AABB* bounds,
                         const ShadowCullingParameters& parameters, const SpotLightCullData& light,
                         IndexList& list)
{
    CompactList(list,
                [&](int32_t i)
                {
                    return PassesShadowCaster(nodes[i], bounds[i], parameters) &&
                           AABBInsidePlanes(bounds[i], light.planes, light.planeCount) &&
                           LocalBoundsMeetLightFrustum(*nodes[i].renderer, light);
                });
}

void UpdateCullingGroupVisibility(const Sphere* spheres, uint8_t* states, int32_t first, int32_t end,
                                  const PackedPlaneGroup* packedPlanes, int32_t paddedCount,
                                  bool clearInvisible)
{
    for (int32_t i = first; i < end; ++i)
    {
        if (SphereInsidePackedPlanes(spheres[i], packedPlanes, paddedCount))
            states[i] |= kCullingGroupVisibleBit;
        else if (clearInvisible)
            states[i] &= uint8_t(~kCullingGroupVisibleBit);
    }
}

bool IsInsideShadowDistance(const AABB& bounds, const ShadowDistanceParameters& parameters)
{
    if (!parameters.spherical)
        return AABBInsidePlanes(bounds, &parameters.plane, 1);
    const float r2 = parameters.sphere.radius * parameters.sphere.radius;
    if (SqrMagnitude(bounds.m_Center - parameters.sphere.center) <= r2)
        return true;
    return PointToAABBSqrDistance(parameters.sphere.center, bounds) <= r2;
}

void ScheduleSceneCulling(SceneCullingJobs& jobs, const CullingParameters& parameters,
                          IndexList visible[kCullingListCount], JobFence& fence)
{
    jobs.parameters = &parameters;
    jobs.visible = visible;
    jobs.blocks.clear();
    int32_t scratch = 0;
    for (int32_t list = 0; list < kCullingListCount; ++list)
    {
        visible[list].size = 0;
        const int32_t count = std::min(parameters.renderers[list].count, visible[list].reservedSize);
        for (int32_t first = 0; first < count; first += kSceneCullingBlockSize)
        {
            const int32_t end = std::min(first + kSceneCullingBlockSize, count);
            jobs.blocks.push_back({list, first, end, 0, scratch, 0, 0});
            scratch += end - first;
        }
    }
    if (jobs.blocks.empty())
        return;
    // Each job runs until no block is left, so more jobs than threads only cost scheduling.
    const uint32_t jobCount = std::min(uint32_t(jobs.blocks.size()), GetJobQueueThreadCount() + 1);
    if (jobCount == 1 || CountCullingNodes(parameters) < kInlineCullingNodeCount)
    {
        RunJobForEachHere(fence, &CullBlocksInPlace, &jobs, 1, nullptr);
        return;
    }
    jobs.scratch.resize_uninitialized(size_t(scratch));
    jobs.nextBlock.store(0, std::memory_order_relaxed);
    jobs.placing.store(false, std::memory_order_relaxed);
    jobs.placedBlocks.store(0, std::memory_order_relaxed);
    jobs.nextCopy.store(0, std::memory_order_relaxed);
    // Straight onto the ready stack: a worker woken for the cull finds its job at once.
    ScheduleJobForEach(fence, &CullClaimedBlocks, &jobs, jobCount, nullptr, kJobScheduleStartNow);
}

int32_t CountCullingNodes(const CullingParameters& parameters)
{
    int32_t count = 0;
    for (const RendererCullData& list : parameters.renderers)
        count += list.count;
    return count;
}
