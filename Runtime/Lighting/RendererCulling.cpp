#include "Runtime/Lighting/RendererCulling.h"

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/SceneNode.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Math/Frustum.h"

#include <cstring>

namespace
{
bool LayerInMask(uint32_t layer, uint32_t mask)
{
    return layer < 32 && (mask & (1u << layer)) != 0;
}

bool PassesLayerAndLOD(const SceneNode& node, const CullingParameters& parameters)
{
    if (!LayerInMask(node.layer, parameters.cullingMask) || node.renderer == nullptr || node.removalPending)
        return false;
    if (node.lodMask == 0)
        return true;
    if (node.lodGroupIndex >= parameters.lodGroupCount || parameters.lodGroupSelection == nullptr)
        return false;
    return (parameters.lodGroupSelection[node.lodGroupIndex] & node.lodMask) != 0;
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
    return AABBInsidePackedPlanes(bounds, parameters.packedPlanes, parameters.GetPaddedPlaneCount());
}

bool PassesShadowCaster(const SceneNode& node, const AABB& bounds, const ShadowCullingParameters& parameters)
{
    const BaseRenderer* renderer = node.renderer;
    if (renderer == nullptr || node.removalPending || renderer->GetCastShadows() == 0)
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

// One block: the layer test over its range, then the frustum and the
// distances over what is left, written where the block's range starts.
void CullBlock(void* userData, uint32_t blockIndex)
{
    SceneCullingJobs& jobs = *static_cast<SceneCullingJobs*>(userData);
    SceneCullingBlock& block = jobs.blocks[blockIndex];
    const CullingParameters& parameters = *jobs.parameters;
    const RendererCullData& data = parameters.renderers[block.list];
    IndexList part{jobs.visible[block.list].indices + block.first, 0, block.end - block.first};
    LayerAndLODCullRange(data.nodes, block.first, block.end, parameters, part);
    FrustumCullList(data.bounds, parameters, part);
    if (parameters.layerCullMode != kLayerCullNone)
        CullDistanceList(data.nodes, data.bounds, parameters, part);
    block.visibleCount = part.size;
}

// After every block: each list's blocks moved together in order.
void JoinBlocks(void* userData)
{
    SceneCullingJobs& jobs = *static_cast<SceneCullingJobs*>(userData);
    for (const SceneCullingBlock& block : jobs.blocks)
    {
        IndexList& list = jobs.visible[block.list];
        if (list.size != block.first)
            std::memmove(list.indices + list.size, list.indices + block.first,
                         sizeof(int32_t) * size_t(block.visibleCount));
        list.size += block.visibleCount;
    }
}
} // namespace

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
    for (int32_t list = 0; list < kCullingListCount; ++list)
    {
        visible[list].size = 0;
        const int32_t count = std::min(parameters.renderers[list].count, visible[list].reservedSize);
        for (int32_t first = 0; first < count; first += kSceneCullingBlockSize)
            jobs.blocks.push_back({list, first, std::min(first + kSceneCullingBlockSize, count), 0});
    }
    if (!jobs.blocks.empty())
        ScheduleJobForEach(fence, &CullBlock, &jobs, uint32_t(jobs.blocks.size()), &JoinBlocks);
}
