/*
 * Finds the lights that reach each renderer needing forward lights and sorts them by importance,
 * spread over jobs. The calling thread first prepares what the jobs share: a need flag per
 * renderer, a clip matrix per light and the split into blocks. Each job then tests its own block
 * of renderers against the light groups and writes only that block's entries, offsets and renderer
 * flags, so no lock is needed. A combine step afterwards joins the blocks in renderer order into
 * the output and frees the job data.
 */
#include "Runtime/Lighting/ObjectLightLists.h"

#include "Runtime/Camera/Culling/CameraCullingOutput.h"
#include "Runtime/Camera/RenderLoops/SortableFloat.h"
#include "Runtime/Core/Jobs/JobRanges.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Lighting/ActiveLights.h"
#include "Runtime/Lighting/LightShaderParameters.h"
#include "Runtime/Lighting/SharedLightData.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/Vesperine/RuntimeShader.h"

#include <algorithm>
#include <cmath>

namespace
{
// Work is measured in renderer-light pairs. 20 lights and 100 renderers make 2000 pairs, hence 4
// jobs and a minimum block size of 25 renderers.
constexpr uint64_t kLightPairsPerJob = 500;
constexpr size_t kReservedLightsPerRenderer = 5;
// Lightmap indices from this value up count as no lightmap, so such a renderer keeps lights that
// are also baked, unless probes light it.
constexpr uint16_t kFirstNoLightmapIndex = 0xFFFE;

struct ObjectLightBlock
{
    uint32_t first = 0;
    uint32_t count = 0;
    dynamic_array<ObjectLightEntry> entries = dynamic_array<ObjectLightEntry>(kMemTempJobAlloc);
    int32_t* offsets = nullptr; // this block's slice of the job's offsets
};

struct ObjectLightJobData
{
    int32_t renderPath = 1;
    LightProbeAvailability probes;
    const ActiveLights* lights = nullptr;
    CulledRenderer* renderers = nullptr;
    int32_t rendererCount = 0;
    ObjectLightLists* output = nullptr;
    dynamic_array<uint8_t> needsLights = dynamic_array<uint8_t>(kMemTempJobAlloc);
    // Per active light, world to the spot light's clip space (identity for other lights).
    dynamic_array<Matrix4x4f> spotClip = dynamic_array<Matrix4x4f>(kMemTempJobAlloc);
    dynamic_array<int32_t> offsets = dynamic_array<int32_t>(kMemTempJobAlloc);
    uint32_t blockCount = 0;
    ObjectLightBlock blocks[kMaxJobsPerSplit];
};

// The deferred paths light opaque renderers whose shaders have their pass.
bool NeedsForwardLights(const BaseRenderer& renderer, int32_t renderPath)
{
    const int32_t pass = renderPath == 2 ? Vesperine::kRenderPathPrePass : Vesperine::kRenderPathDeferred;
    // At least one round is made, so a renderer without materials is judged by the default
    // material, just as an empty slot is. One unsuitable material is enough to give the whole
    // renderer a forward list.
    const int32_t count = std::max(renderer.GetMaterialCount(), 1);
    for (int32_t i = 0; i < count; ++i)
    {
        Orvel::Material* material =
            i < renderer.GetMaterialCount() ? renderer.GetMaterial(i).Dereference() : nullptr;
        if (material == nullptr)
            material = Orvel::Material::GetDefault();
        if (material == nullptr)
            return true;
        // Queues above 2500 are treated as not opaque, which the deferred passes do not light.
        if (material->GetActualRenderQueue() > 2500)
            return true;
        const Shader* shader = material->GetShader();
        const Vesperine::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
        if (runtime == nullptr || runtime->pathSubShaders[pass] < 0)
            return true;
    }
    return false;
}

bool UsesLightProbes(const BaseRenderer& renderer, LightProbeAvailability probes)
{
    switch (renderer.GetLightProbeUsage())
    {
    case 1:
        return probes.hasTetrahedra;
    case 2:
        return probes.hasProbes;
    default:
        return false;
    }
}

// Half-open: end is one past the last light, and first == end is an empty group.
struct LightRange
{
    int32_t first;
    int32_t end;
};

float DirectionalImportance(const ActiveLight& record)
{
    // A shadowed light of importance 1 scores 16 and so sorts before an unshadowed one of
    // importance 10. The render mode's bias is added after the factor, so it is not multiplied by
    // it.
    const float shadowed = record.light->m_Shadows.m_Type != 0 ? 16.0f : 1.0f;
    return record.importance * shadowed + GetLightImportanceBias(record.renderMode);
}

float LocalImportance(const ActiveLight& record, const Vector3f& point)
{
    const Vector3f position(record.positionAndRange.x, record.positionAndRange.y, record.positionAndRange.z);
    // Distance is taken to the given point, the centre of the renderer's world box. With range 10
    // and distance 5 the factor is 1 / (1 + 0.25 x 25), about 0.14.
    const float attenuation =
        LightAttenuationForDistance(SqrMagnitude(point - position), record.positionAndRange.w);
    return record.importance * attenuation + GetLightImportanceBias(record.renderMode);
}

Matrix4x4f SpotWorldToClip(const SharedLightData& light)
{
    const float range = light.m_Range;
    Matrix4x4f projection;
    // The near plane scales with the range but never drops below 1e-4, which keeps it above zero
    // for tiny ranges: range 100 gives 1e-3, range 1 gives 1e-4.
    projection.SetPerspectiveCotan(light.spotCotangent, std::max(range * 1e-5f, 1e-4f), range);
    Matrix4x4f flip;
    flip.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
    // Applied right to left: world to light space, then z mirrored, then projected.
    return projection * flip * light.worldToLocal;
}

// The box inside or across each of the six planes of the clip volume. The
// planes stay unnormalised: scaling a plane does not change which side a box is on.
bool BoxMeetsClipVolume(const AABB& box, const Matrix4x4f& m)
{
    for (int32_t i = 0; i < 6; ++i)
    {
        // Each matrix row gives two planes, w + row and w - row. For i = 3 that is row 1 with sign
        // -1, the plane w - y >= 0.
        const int32_t row = i / 2;
        const float sign = (i % 2) == 0 ? 1.0f : -1.0f;
        const Vector3f normal(m.Get(3, 0) + sign * m.Get(row, 0), m.Get(3, 1) + sign * m.Get(row, 1),
                              m.Get(3, 2) + sign * m.Get(row, 2));
        const float distance = Dot(normal, box.m_Center) + m.Get(3, 3) + sign * m.Get(row, 3);
        // The reach is the box's half size measured along the normal. Only when the centre lies
        // further outside than this is the whole box outside. The test errs towards keeping: a box
        // near a corner can miss the volume and still pass all six planes.
        const float reach = std::fabs(normal.x) * box.m_Extent.x + std::fabs(normal.y) * box.m_Extent.y +
                            std::fabs(normal.z) * box.m_Extent.z;
        if (distance + reach < 0.0f)
            return false;
    }
    return true;
}

// The renderer's world box against the light's box, then its own box against the cone in its own space.
bool SpotReaches(const ActiveLight& record, const Matrix4x4f& worldToClip, const CulledRenderer& renderer)
{
    if (!AABBOverlapInclusive(renderer.worldBounds, record.bounds))
        return false;
    // With the world matrix multiplied in, the planes come out in the renderer's own space, so its
    // local box is tested as it is, without growing into a larger axis-aligned world box.
    return BoxMeetsClipVolume(renderer.localBounds, worldToClip * renderer.worldMatrix);
}

bool PointReaches(const ActiveLight& record, const CulledRenderer& renderer)
{
    const Sphere sphere{
        Vector3f(record.positionAndRange.x, record.positionAndRange.y, record.positionAndRange.z),
        record.positionAndRange.w};
    // Squared values are compared to avoid a square root. This cheap test on the world box rejects
    // most distant lights before the transformed box is tried.
    if (PointToAABBSqrDistance(sphere.center, renderer.worldBounds) > sphere.radius * sphere.radius)
        return false;
    return TransformedAABBSphereOverlap(renderer.localBounds, renderer.worldMatrix, renderer.transformType,
                                        sphere);
}

// The active lights' groups: directional, visible spot, visible point, off-screen spot, off-screen point.
void LightGroups(const ActiveLights& lights, LightRange groups[5])
{
    // Relies on the light array being stored in exactly this group order. Counts 1, 2, 3, 0, 1
    // give the ranges 0-1, 1-3, 3-6, 6-6 and 6-7.
    const int32_t counts[5] = {lights.directionalCount, lights.visibleSpotCount, lights.visiblePointCount,
                               lights.offScreenSpotCount, lights.offScreenPointCount};
    int32_t first = 0;
    for (int32_t g = 0; g < 5; ++g)
    {
        groups[g] = LightRange{first, first + counts[g]};
        first += counts[g];
    }
}

void ListRendererLights(const ObjectLightJobData& data, CulledRenderer& renderer,
                        dynamic_array<ObjectLightEntry>& entries)
{
    const BaseRenderer& owner = *renderer.renderer;
    const uint32_t layerBit = 1u << (renderer.layer & 31u);
    // A lightmapped or probe-lit renderer already holds the baked share of a light, so lights
    // marked baked and real-time are skipped below to avoid counting them twice. Path 0 ignores
    // probes here.
    const bool bakedLit = owner.GetLightmapIndex() < kFirstNoLightmapIndex ||
                          (data.renderPath != 0 && UsesLightProbes(owner, data.probes));
    const ActiveLight* records = data.lights->lights.data();
    const auto considered = [&](const ActiveLight& record)
    {
        return (!bakedLit || record.lightmapUse != kLightBakedAndRealtime) &&
               (record.cullingMask & layerBit) != 0;
    };
    const Vector3f center = renderer.worldBounds.m_Center;
    LightRange groups[5];
    LightGroups(*data.lights, groups);
    // The array is shared by all renderers of the block, so the sort must begin here and leave
    // earlier renderers' lists alone.
    const size_t start = entries.size();
    // Directional lights have no reach test; the baked and layer checks alone decide.
    for (int32_t i = groups[0].first; i < groups[0].end; ++i)
        if (considered(records[i]))
            entries.push_back(ObjectLightEntry{i, DirectionalImportance(records[i])});
    size_t offScreenStart = 0;
    for (int32_t g = 1; g < 5; ++g)
    {
        // Groups 3 and 4 are the off-screen ones. The size noted here is compared with the final
        // size, which sorting does not change, to tell whether either group added a light.
        if (g == 3)
            offScreenStart = entries.size();
        const bool spot = g == 1 || g == 3;
        for (int32_t i = groups[g].first; i < groups[g].end; ++i)
        {
            const ActiveLight& record = records[i];
            if (!considered(record))
                continue;
            if (spot ? SpotReaches(record, data.spotClip[size_t(i)], renderer)
                     : PointReaches(record, renderer))
                entries.push_back(ObjectLightEntry{i, LocalImportance(record, center)});
        }
    }
    // The order among equal importances is unspecified, as std::sort is not stable.
    std::sort(entries.begin() + start, entries.end(),
              [](const ObjectLightEntry& a, const ObjectLightEntry& b)
              { return SortableFloat(a.importance) > SortableFloat(b.importance); });
    renderer.offScreenLights = entries.size() > offScreenStart ? 1 : 0;
}

void ListBlockLights(void* userData, uint32_t blockIndex)
{
    auto& data = *static_cast<ObjectLightJobData*>(userData);
    ObjectLightBlock& block = data.blocks[blockIndex];
    for (uint32_t k = 0; k < block.count; ++k)
    {
        const uint32_t r = block.first + k;
        // Written before the skip below, so a renderer without lights still gets an offset, equal
        // to the next one's, and reads as an empty list. The value counts from the block's own
        // start.
        block.offsets[k] = int32_t(block.entries.size());
        CulledRenderer& renderer = data.renderers[r];
        // The flag is also 0 for a null renderer, which the listing would otherwise dereference.
        if (data.needsLights[r] == 0)
        {
            renderer.offScreenLights = 0;
            continue;
        }
        ListRendererLights(data, renderer, block.entries);
    }
}

void CombineLightBlocks(void* userData)
{
    auto* data = static_cast<ObjectLightJobData*>(userData);
    ObjectLightLists& output = *data->output;
    size_t total = 0;
    for (uint32_t b = 0; b < data->blockCount; ++b)
        total += data->blocks[b].entries.size();
    output.entries.reserve(total);
    output.offsets.resize_uninitialized(size_t(data->rendererCount) + 1);
    for (uint32_t b = 0; b < data->blockCount; ++b)
    {
        const ObjectLightBlock& block = data->blocks[b];
        // Turns block offsets into output offsets: if block 0 holds 7 entries, offsets 0 and 3 of
        // block 1 become 7 and 10.
        const int32_t base = int32_t(output.entries.size());
        for (uint32_t k = 0; k < block.count; ++k)
            output.offsets[block.first + k] = base + block.offsets[k];
        for (const ObjectLightEntry& entry : block.entries)
            output.entries.push_back(entry);
    }
    // The extra closing offset gives the last renderer an end to read.
    output.offsets[size_t(data->rendererCount)] = int32_t(total);
    // The job data belongs to the job once scheduled, and this is its last use.
    OrvelDelete(data, kMemTempJobAlloc);
}
} // namespace

void ScheduleObjectLightLists(JobFence& fence, int32_t renderPath, CulledRenderer* renderers,
                              int32_t rendererCount, const ActiveLights& lights,
                              LightProbeAvailability probes, ObjectLightLists& output)
{
    output.entries.clear();
    output.offsets.clear();
    const size_t lightCount = lights.lights.size();
    if (rendererCount <= 0)
        return;
    if (lightCount == 0)
    {
        output.offsets.resize(size_t(rendererCount) + 1, 0);
        return;
    }
    auto* data = OrvelNew<ObjectLightJobData>(kMemTempJobAlloc);
    data->renderPath = renderPath;
    data->probes = probes;
    data->lights = &lights;
    data->renderers = renderers;
    data->rendererCount = rendererCount;
    data->output = &output;

    const uint64_t count = uint64_t(rendererCount);
    // Rounded up, and both factors are above zero here, so jobs is at least 1 and the division
    // below is valid.
    const uint64_t jobs = (lightCount * count + kLightPairsPerJob - 1) / kLightPairsPerJob;
    const uint64_t minimum = std::max<uint64_t>(count / jobs, 1);
    BlockRange ranges[kMaxJobsPerSplit];
    data->blockCount = SplitIntoBlockRanges(ranges, count, minimum);
    // Sized before the blocks take pointers into it; resizing it later would leave those slices
    // dangling.
    data->offsets.resize_uninitialized(size_t(count));
    for (uint32_t b = 0; b < data->blockCount; ++b)
    {
        ObjectLightBlock& block = data->blocks[b];
        block.first = uint32_t(ranges[b].startIndex);
        block.count = uint32_t(ranges[b].itemCount);
        block.entries.reserve(kReservedLightsPerRenderer * block.count);
        block.offsets = data->offsets.data() + block.first;
    }

    data->spotClip.resize_uninitialized(lightCount);
    for (size_t i = 0; i < lightCount; ++i)
    {
        const ActiveLight& record = lights.lights[i];
        // Built once per light and indexed like the active lights, so the jobs need not recompute
        // it for each renderer.
        data->spotClip[i] = record.type == kLightSpot ? SpotWorldToClip(*record.light) : Matrix4x4f();
    }
    data->needsLights.resize_uninitialized(size_t(count));
    for (int32_t r = 0; r < rendererCount; ++r)
    {
        // A record whose renderer left the scene since culling gets no list.
        const BaseRenderer* renderer = renderers[r].renderer;
        // Paths 0 and 1 list every renderer still present; the material check is only made for the
        // deferred paths.
        data->needsLights[size_t(r)] =
            renderer != nullptr && (renderPath <= 1 || NeedsForwardLights(*renderer, renderPath)) ? 1 : 0;
    }
    // One block (a few renderers and lights) is listed here: a worker woken for it costs more.
    if (data->blockCount == 1)
        RunJobForEachHere(fence, &ListBlockLights, data, 1, &CombineLightBlocks);
    else
        ScheduleJobForEach(fence, &ListBlockLights, data, data->blockCount, &CombineLightBlocks);
}
