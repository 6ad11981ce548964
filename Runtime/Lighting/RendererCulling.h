#pragma once

#include "Runtime/Camera/Culling/CullingParameters.h"
#include "Runtime/Camera/Culling/IndexList.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Jobs/JobFence.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Plane.h"
#include "Runtime/Math/Sphere.h"

#include <atomic>
#include <cstdint>

struct SceneNode;

// The renderer tests camera culling, shadow-caster culling and light
// gathering share. Range filters append the indices of [first, end) that pass
// to the list; list filters keep the indices that pass, in order, compacting
// the list in place. Pure functions over read-only scene data and the
// caller's own list: safe on any worker thread. Nodes without a renderer,
// layers outside 0-31 and bounds that are not finite never pass the frustum
// and shadow-caster tests.

// Every coordinate of the centre and extent finite. A NaN fails no plane
// test, so such a box would otherwise be visible wherever it is.
bool AreBoundsFinite(const AABB& bounds);

// What a shadow-caster test reads beyond the camera's parameters.
struct ShadowCullingParameters
{
    CullingParameters culling;
    bool excludeLightmapped = false;
    uint32_t lightCullingMask = 0xFFFFFFFFu;
    float shadowCullDistances[32] = {}; // 0: no limit
    bool sphericalShadowCull = false;
    Vector3f cameraPosition;
    // Planar mode: the plane's normal, its distance the layer's distance plus the offset.
    Vector3f shadowCullPlaneNormal;
    float shadowCullPlaneOffset = 0.0f;
};

// The light view a spot light's casters must meet.
struct SpotLightCullData
{
    const Plane* planes = nullptr;
    int32_t planeCount = 0;
    Matrix4x4f projection;
    Matrix4x4f view;
};

// Inside or across every culling plane, with finite bounds.
void FrustumCullRange(const AABB* bounds, int32_t first, int32_t end, const CullingParameters& parameters,
                      IndexList& list);
void FrustumCullList(const AABB* bounds, const CullingParameters& parameters, IndexList& list);
// The layer in the culling mask, a renderer, and the LOD test.
void LayerAndLODCullRange(const SceneNode* nodes, int32_t first, int32_t end,
                          const CullingParameters& parameters, IndexList& list);
void CullDistanceList(const SceneNode* nodes, const AABB* bounds, const CullingParameters& parameters,
                      IndexList& list);
void LayerLODAndDistanceList(const SceneNode* nodes, const AABB* bounds, const CullingParameters& parameters,
                             IndexList& list);
void ShadowCasterList(const SceneNode* nodes, const AABB* bounds, const ShadowCullingParameters& parameters,
                      IndexList& list);
// Casters whose bounds come nearer the light than its range.
void PointLightCasterList(const SceneNode* nodes, const AABB* bounds,
                          const ShadowCullingParameters& parameters, const Sphere& light, IndexList& list);
// Casters whose world bounds meet the light's planes and whose local bounds
// meet the light's frustum through their own matrix.
void SpotLightCasterList(const SceneNode* nodes, const AABB* bounds,
                         const ShadowCullingParameters& parameters, const SpotLightCullData& light,
                         IndexList& list);

constexpr uint8_t kCullingGroupVisibleBit = 128;
// Sets the visible bit of each sphere's state inside or across the planes;
// clears it for the others when clearInvisible, else leaves it.
void UpdateCullingGroupVisibility(const Sphere* spheres, uint8_t* states, int32_t first, int32_t end,
                                  const PackedPlaneGroup* packedPlanes, int32_t paddedCount,
                                  bool clearInvisible);

// Where shadows are drawn: the positive side of a plane, or a sphere.
struct ShadowDistanceParameters
{
    bool spherical = false;
    Plane plane;
    Sphere sphere;
};
bool IsInsideShadowDistance(const AABB& bounds, const ShadowDistanceParameters& parameters);

// Per renderer list, the visible indices of every node passing the layer,
// LOD, frustum and cull-distance tests, in index order. Cut into blocks of
// 512 nodes that one job per worker (and one for the waiting thread) claims
// in turn on the engine's job queue; a scene of fewer than
// kInlineCullingNodeCount nodes in all, or one culled without workers, is
// culled at once on the calling thread and the fence left empty. The caller
// keeps the jobs record, the parameters and the lists in place and syncs the
// fence before reading the lists.
// A block is some microseconds of work: long enough that its claiming,
// placing and copying stay a small share and each thread reads long runs
// of nodes, short enough that the last blocks end close together.
constexpr int32_t kSceneCullingBlockSize = 512;
// Below this many nodes, waking the workers and waiting for them costs more
// than the whole cull on one thread: CullingBenchmark's sized camera culls
// on 14 workers lost to one thread at every size up to 8,192, and the scene
// culling alone only broke even near 10,000.
constexpr int32_t kInlineCullingNodeCount = 8192;
// The nodes of every list of the parameters.
int32_t CountCullingNodes(const CullingParameters& parameters);
// Each block on a cache line of its own: neighbouring blocks are culled on
// different threads, which write their counts.
struct alignas(64) SceneCullingBlock
{
    int32_t list;
    int32_t first;
    int32_t end;
    int32_t visibleCount;
    int32_t scratch; // where the workers write its indices in the scratch array
    int32_t output;  // where they go in the list, once placed
    int32_t culled;  // set (atomically) once visibleCount is written
};
// The counters each on a cache line of their own, apart from the fields every
// block reads: every block writes each of them.
struct SceneCullingJobs
{
    const CullingParameters* parameters = nullptr;
    IndexList* visible = nullptr;
    dynamic_array<SceneCullingBlock> blocks;
    dynamic_array<int32_t> scratch;
    alignas(64) std::atomic<int32_t> nextBlock{0};
    alignas(64) std::atomic<bool> placing{false}; // held by the one thread placing blocks
    std::atomic<int32_t> placedBlocks{0};         // blocks before this have their output
    alignas(64) std::atomic<int32_t> nextCopy{0};
};
void ScheduleSceneCulling(SceneCullingJobs& jobs, const CullingParameters& parameters,
                          IndexList visible[kCullingListCount], JobFence& fence);
