/*
 * Feeds hand-placed renderers through the list filters and the scheduled scene culler and compares
 * the indices that survive, in order, with the expected ones. A CullScene holds nodes and boxes in
 * parallel vectors; Keep starts a filter with the full index list, while SceneCull and
 * SceneCullList send the same data through the job-based path. Most expectations are written out
 * by hand next to the scene. The last test instead computes them with the filters on one thread,
 * before a job queue is created, and then repeats the culling under different worker counts.
 */
#include "Runtime/Lighting/RendererCulling.h"

#include "Runtime/Camera/Culling/CameraCullingOutput.h"
#include "Runtime/Camera/Culling/SceneNode.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Math/Frustum.h"
#include "Tests/Runtime/Camera/TestRenderer.h"
#include "Tests/Runtime/Lighting/SceneCullingTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

namespace
{
// A small scene of renderers with one node and one box each.
struct CullScene
{
    // Held by pointer so that the raw addresses stored in the nodes stay valid when this vector
    // grows.
    std::vector<std::unique_ptr<TestRenderer>> renderers;
    std::vector<SceneNode> nodes;
    // Runs parallel to nodes: entry i is the box the filters read for node i. Tests that push a
    // node by hand must push a box as well, and a box can be overwritten here without the renderer
    // noticing.
    std::vector<AABB> bounds;

    // Returns the index of the new node, which is what the filters put in their lists. The tests
    // keep these indices as names for the expected results.
    int32_t Add(Vector3f centre, uint32_t layer, float extent = 0.5f)
    {
        const AABB box{centre, {extent, extent, extent}};
        renderers.push_back(std::make_unique<TestRenderer>(box, layer));
        SceneNode node;
        node.renderer = renderers.back().get();
        node.layer = layer;
        nodes.push_back(node);
        bounds.push_back(box);
        return int32_t(nodes.size() - 1);
    }
    // Every index through the list filter.
    template <typename Filter> std::vector<int32_t> Keep(Filter filter) const
    {
        // A list filter narrows its list in place, so the list starts full (size equal to
        // capacity) with 0, 1, 2 and so on. The range functions below start with size 0 instead,
        // because they append.
        std::vector<int32_t> storage(nodes.size());
        std::iota(storage.begin(), storage.end(), 0);
        IndexList list{storage.data(), int32_t(storage.size()), int32_t(storage.size())};
        filter(list);
        // The filter lowers list.size; entries of the storage behind that point are leftovers and
        // are cut off here.
        return std::vector<int32_t>(storage.begin(), storage.begin() + list.size);
    }
};

// A camera at the origin looking down -z, 90 degrees, from 1 to 100.
CullingParameters CameraParameters()
{
    // With 90 degrees and aspect 1 the half width of the view equals the depth, so at z = -10 the
    // view spans x from -10 to 10. The boxes below are placed by that rule.
    Matrix4x4f projection;
    projection.SetPerspective(90, 1, 1, 100);
    Plane planes[6];
    ExtractProjectionPlanes(projection, planes);
    CullingParameters parameters;
    parameters.SetCullingPlanes(planes, 6);
    return parameters;
}

using Indices = std::vector<int32_t>;

TEST(RendererCullingFilters, FrustumLayerAndDistance)
{
    CullScene scene;
    const int32_t ahead = scene.Add({0, 0, -10}, 0);
    const int32_t behind = scene.Add({0, 0, 10}, 0);
    const int32_t layer3 = scene.Add({0, 0, -10}, 3);
    const int32_t far = scene.Add({0, 0, -80}, 5);
    // The centre lies about 0.35 outside the left plane, but the box reaches about 0.71 along that
    // plane's normal, so part of it is inside and it has to stay.
    const int32_t edge = scene.Add({-10.5f, 0, -10}, 0); // touches the left plane
    scene.Add({0, 0, -10}, 40);                          // no such layer
    scene.nodes.push_back(SceneNode{});                  // a placeholder without renderer
    // Keeps bounds as long as nodes; the placeholder becomes index 6 and gets a box well inside
    // the view.
    scene.bounds.push_back(AABB{{0, 0, -10}, {1, 1, 1}});

    CullingParameters camera = CameraParameters();
    Indices frustum = scene.Keep([&](IndexList& l) { FrustumCullList(scene.bounds.data(), camera, l); });
    // The frustum filter looks at boxes alone, so the node on layer 40 (5) and the one without a
    // renderer (6) pass here. Dropping them is the work of the layer filter tested below.
    EXPECT_EQ(frustum, (Indices{ahead, layer3, far, edge, 5, 6}));

    CullingParameters noPlanes;
    std::vector<int32_t> out(scene.nodes.size());
    // Size 0 and capacity for every node: the range variant writes its survivors from the start of
    // the buffer and counts them in size.
    IndexList range{out.data(), 0, int32_t(out.size())};
    FrustumCullRange(scene.bounds.data(), 0, int32_t(scene.nodes.size()), noPlanes, range);
    EXPECT_EQ(range.size, int32_t(scene.nodes.size())) << "no planes: everything passes";

    // One run of the layer and distance filters. The distance applies to layer 5, where far is the
    // sole node, so far is the one index that a distance can remove.
    struct Case
    {
        const char* what;
        uint32_t mask;
        int32_t mode;
        float distanceLayer5;
        Indices kept;
    };
    // The node behind the camera stays in all of these lists because no frustum test runs here.
    // The centre of far is 80 from the origin: a spherical limit of 50 drops it, a limit of
    // exactly 80 does not.
    const Case cases[] = {
        {"every layer, no distances", 0xFFFFFFFFu, kLayerCullNone, 0, {ahead, behind, layer3, far, edge}},
        {"layer 3 missing from the mask", ~(1u << 3), kLayerCullSpherical, 0, {ahead, behind, far, edge}},
        {"spherical distance 0: no limit",
         0xFFFFFFFFu,
         kLayerCullSpherical,
         0,
         {ahead, behind, layer3, far, edge}},
        {"spherical 50 drops the far one",
         0xFFFFFFFFu,
         kLayerCullSpherical,
         50,
         {ahead, behind, layer3, edge}},
        {"spherical exactly at its distance",
         0xFFFFFFFFu,
         kLayerCullSpherical,
         80,
         {ahead, behind, layer3, far, edge}},
        {"planar 50 along -z", 0xFFFFFFFFu, kLayerCullPlanar, 50, {ahead, behind, layer3, edge}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CullingParameters p = camera;
        p.cullingMask = c.mask;
        p.layerCullMode = c.mode;
        // With a limit of 50 the nearest face of far gives -79.5 + 50 = -29.5, which is outside,
        // while the node at z = 10 passes with room to spare.
        p.layerCullPlaneNormal = {0, 0, 1}; // z >= -d
        // In planar mode the other layers get 1000, far beyond this scene, so layer 5 alone
        // decides the result. In the other modes they get 0, which sets no limit.
        for (float& d : p.layerCullDistances)
            d = c.mode == kLayerCullPlanar ? 1000.0f : 0.0f;
        p.layerCullDistances[5] = c.distanceLayer5;
        EXPECT_EQ(scene.Keep([&](IndexList& l)
                             { LayerLODAndDistanceList(scene.nodes.data(), scene.bounds.data(), p, l); }),
                  c.kept);
        // The same work in two steps: the range call appends the nodes that pass layer and level
        // of detail, then the distance filter narrows that list. Both routes must agree, so a
        // change to one has to be made to the other.
        std::vector<int32_t> storage(scene.nodes.size());
        IndexList list{storage.data(), 0, int32_t(storage.size())};
        LayerAndLODCullRange(scene.nodes.data(), 0, int32_t(scene.nodes.size()), p, list);
        CullDistanceList(scene.nodes.data(), scene.bounds.data(), p, list);
        EXPECT_EQ(Indices(storage.begin(), storage.begin() + list.size), c.kept);
    }
}

// What the scene culler keeps of every node of one list.
Indices SceneCull(const CullScene& scene, CullingParameters parameters)
{
    // The parameters came in by value, so the caller's stay without a renderer list and can be
    // used again. The scene's vectors are handed over by address and must not grow until the
    // culling has finished.
    parameters.renderers[kDynamicRenderers] = {scene.nodes.data(), scene.bounds.data(),
                                               int32_t(scene.nodes.size())};
    return SceneCullList(parameters, kDynamicRenderers);
}

TEST(RendererCullingFilters, TheSceneCullerKeepsBoxesThatTouchAPlaneWithoutCrossingIt)
{
    // Axis-aligned planes, so touching is exact: -5 <= x <= 5, y >= -5, z <= 0, and for six planes
    // (the camera's count, which the culler unrolls) also y <= 5 and z >= -100.
    const Plane planes[6] = {{{1, 0, 0}, 5},  {{-1, 0, 0}, 5}, {{0, 1, 0}, 5},
                             {{0, 0, -1}, 0}, {{0, -1, 0}, 5}, {{0, 0, 1}, 100}};
    CullScene scene;
    const int32_t inside = scene.Add({0, 0, -2}, 0);
    // Left plane: -5.5 + 5 = -0.5 for the centre, plus the extent 0.5 gives exactly 0, which
    // counts as inside. These values are exact in binary floating point, so no tolerance is
    // needed.
    const int32_t touchesLeft = scene.Add({-5.5f, 0, -2}, 0);
    const int32_t touchesRight = scene.Add({5.5f, 0, -2}, 0);
    const int32_t touchesFloor = scene.Add({0, -5.5f, -2}, 0);
    const int32_t touchesBack = scene.Add({0, 0, 0.5f}, 0);
    // Here the sum is about -0.01, so a hundredth past the plane is already enough to be dropped.
    scene.Add({-5.51f, 0, -2}, 0); // just past the left plane
    scene.Add({0, 0, 0.51f}, 0);   // just behind
    const Indices touching{inside, touchesLeft, touchesRight, touchesFloor, touchesBack};
    // Without the last two planes the limits y <= 5 and z >= -100 are gone, but no box here comes
    // near them, so both counts must give the same list.
    for (const int32_t count : {4, 6})
    {
        SCOPED_TRACE(count);
        CullingParameters parameters;
        parameters.SetCullingPlanes(planes, count);
        EXPECT_EQ(SceneCull(scene, parameters), touching);
        EXPECT_EQ(scene.Keep([&](IndexList& l) { FrustumCullList(scene.bounds.data(), parameters, l); }),
                  touching);
    }
}

TEST(RendererCullingFilters, BoundsThatAreNotFiniteNeverPass)
{
    // Ordinary comparisons do not catch these values: a comparison with NaN is false, so a test of
    // the form "drop if below zero" lets it through, and an infinite extent reaches across any
    // plane.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    CullScene scene;
    const int32_t finite = scene.Add({0, 0, -10}, 0);
    for (const AABB& box :
         {AABB{{nan, 0, -10}, {1, 1, 1}}, AABB{{0, 0, -10}, {1, nan, 1}}, AABB{{infinity, 0, -10}, {1, 1, 1}},
          AABB{{0, 0, -10}, {1, 1, infinity}}, AABB{{0, -infinity, -10}, {infinity, 1, 1}}})
    {
        // The renderer is added with a good box and only the entry in bounds is replaced, so the
        // filters have to judge the array they are given.
        scene.Add({0, 0, -10}, 0);
        scene.bounds.back() = box;
    }
    ASSERT_FALSE(AreBoundsFinite(scene.bounds[1]));

    const CullingParameters camera = CameraParameters();
    EXPECT_EQ(SceneCull(scene, camera), Indices{finite});
    // With no planes there is no distance to compare, so the culler has to reject these boxes by a
    // check of their own values.
    EXPECT_EQ(SceneCull(scene, CullingParameters()), Indices{finite}) << "even without planes";
    EXPECT_EQ(scene.Keep([&](IndexList& l) { FrustumCullList(scene.bounds.data(), camera, l); }),
              Indices{finite});
    ShadowCullingParameters shadows;
    EXPECT_EQ(scene.Keep([&](IndexList& l)
                         { ShadowCasterList(scene.nodes.data(), scene.bounds.data(), shadows, l); }),
              Indices{finite});
    // Centred on the finite box, which therefore passes the range test for certain.
    const Sphere pointLight{{0, 0, -10}, 5};
    EXPECT_EQ(scene.Keep(
                  [&](IndexList& l)
                  { PointLightCasterList(scene.nodes.data(), scene.bounds.data(), shadows, pointLight, l); }),
              Indices{finite});
}

TEST(RendererCullingFilters, LevelsOfDetailAndPendingRemovals)
{
    CullScene scene;
    scene.Add({0, 0, 0}, 0);
    const int32_t lod0 = scene.Add({0, 0, 0}, 0);
    const int32_t lod1 = scene.Add({0, 0, 0}, 0);
    const int32_t otherGroup = scene.Add({0, 0, 0}, 0);
    const int32_t pending = scene.Add({0, 0, 0}, 0);
    // The masks are matched against the selection of the node's group. With a selection of 2, mask
    // 1 gives 2 & 1 = 0 and is dropped, and mask 2 gives 2 & 2 = 2 and stays. Node 0 keeps its
    // default mask and is not tied to a level.
    scene.nodes[lod0].lodMask = 1;
    scene.nodes[lod1].lodMask = 2;
    scene.nodes[otherGroup].lodMask = 1;
    // Index 7 lies beyond the group count of 1 set below. Such a node is expected to be dropped
    // even though its mask is set.
    scene.nodes[otherGroup].lodGroupIndex = 7; // no selection for it
    // The node still has its renderer and a valid layer; the flag alone must keep it out.
    scene.nodes[pending].removalPending = 1;
    const uint8_t selection[1] = {2};
    CullingParameters p;
    p.lodGroupSelection = selection;
    p.lodGroupCount = 1;
    EXPECT_EQ(scene.Keep([&](IndexList& l)
                         { LayerLODAndDistanceList(scene.nodes.data(), scene.bounds.data(), p, l); }),
              (Indices{0, lod1}));
}

TEST(RendererCullingFilters, ShadowCasters)
{
    CullScene scene;
    const int32_t caster = scene.Add({0, 0, -10}, 0);
    const int32_t off = scene.Add({0, 0, -10}, 0);
    const int32_t lightmapped = scene.Add({0, 0, -10}, 0);
    const int32_t layer3 = scene.Add({0, 0, -10}, 3);
    const int32_t far = scene.Add({0, 0, -60}, 2);
    scene.renderers[off]->SetCastShadows(0);
    scene.renderers[lightmapped]->SetLightmapIndex(4);

    // One run of the caster filter. The distance belongs to layer 2, where far is the sole caster,
    // and 0 means no limit. The node with shadows switched off is missing from every expected
    // list.
    struct Case
    {
        const char* what;
        bool excludeLightmapped, spherical;
        uint32_t lightMask;
        float distanceLayer2;
        Indices kept;
    };
    const Case cases[] = {
        {"lightmapped casters stay", false, true, 0xFFFFFFFFu, 0, {caster, lightmapped, layer3, far}},
        {"excluded when asked", true, true, 0xFFFFFFFFu, 0, {caster, layer3, far}},
        {"light mask without layer 3", false, true, ~(1u << 3), 0, {caster, lightmapped, far}},
        {"spherical shadow distance", false, true, 0xFFFFFFFFu, 30, {caster, lightmapped, layer3}},
        {"planar shadow distance", false, false, 0xFFFFFFFFu, 30, {caster, lightmapped, layer3}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ShadowCullingParameters p;
        p.excludeLightmapped = c.excludeLightmapped;
        p.sphericalShadowCull = c.spherical;
        p.lightCullingMask = c.lightMask;
        p.shadowCullDistances[2] = c.distanceLayer2;
        // Used by the planar case: z + 30 >= 0. The near face of far gives -59.5 + 30 = -29.5, so
        // it goes; the casters at z = -10 stay.
        p.shadowCullPlaneNormal = {0, 0, 1};
        EXPECT_EQ(scene.Keep([&](IndexList& l)
                             { ShadowCasterList(scene.nodes.data(), scene.bounds.data(), p, l); }),
                  c.kept);
    }

    ShadowCullingParameters p;
    // The sphere spans z from -20 to -10. The boxes at z = -10 begin at -10.5, which is 4.5 from
    // its centre and within the radius of 5.
    const Sphere pointLight{{0, 0, -15}, 5};
    EXPECT_EQ(
        scene.Keep([&](IndexList& l)
                   { PointLightCasterList(scene.nodes.data(), scene.bounds.data(), p, pointLight, l); }),
        (Indices{caster, lightmapped, layer3}))
        << "distance 4.5 counts, 44.5 does not";

    // A spot light at the origin looking down -z with a 20-degree cone.
    SpotLightCullData spot;
    spot.projection.SetPerspective(20, 1, 0.5f, 100);
    Plane planes[6];
    // The light sits at the origin without rotation, so the planes taken from its projection are
    // already world-space planes.
    ExtractProjectionPlanes(spot.projection, planes);
    spot.planes = planes;
    spot.planeCount = 6;
    // At depth 10 the cone is about 1.76 wide to either side, so a box that starts at x = 19.5 is
    // far outside.
    scene.renderers[layer3]->SetBounds(AABB{{20, 0, -10}, {0.5f, 0.5f, 0.5f}});
    scene.renderers[layer3]->UpdateTransformInfo();
    // CullScene has its own copy of the boxes, so the moved one must be copied over, and after the
    // update, or the filter would still see the old place.
    scene.bounds[layer3] = scene.renderers[layer3]->GetWorldBounds();
    for (auto& renderer : scene.renderers)
        renderer->UpdateTransformInfo();
    EXPECT_EQ(scene.Keep([&](IndexList& l)
                         { SpotLightCasterList(scene.nodes.data(), scene.bounds.data(), p, spot, l); }),
              (Indices{caster, lightmapped, far}))
        << "the moved one lies outside the cone";
}

TEST(RendererCullingFilters, CullingGroupsAndShadowDistance)
{
    const CullingParameters camera = CameraParameters();
    const Sphere spheres[3] = {{{0, 0, -10}, 1}, {{0, 0, 10}, 1}, {{0, 0, 1.5f}, 3}};
    // A state byte holds the visible bit next to other low bits. Sphere 1 is behind the camera but
    // starts out as visible with a low bit set, which shows whether an update clears too much.
    uint8_t states[3] = {0, kCullingGroupVisibleBit | 1, kCullingGroupVisibleBit};
    UpdateCullingGroupVisibility(spheres, states, 0, 3, camera.packedPlanes, camera.GetPaddedPlaneCount(),
                                 false);
    EXPECT_EQ(states[0], kCullingGroupVisibleBit);
    EXPECT_EQ(states[1], kCullingGroupVisibleBit | 1) << "left alone";
    // With the last argument true, spheres outside lose the visible bit as well. State 1 drops to
    // its low bit, which has to survive.
    UpdateCullingGroupVisibility(spheres, states, 0, 3, camera.packedPlanes, camera.GetPaddedPlaneCount(),
                                 true);
    EXPECT_EQ(states[1], 1);
    // The centre is 2.5 in front of the near plane at z = -1 on the wrong side, and the radius of
    // 3 still reaches across.
    EXPECT_EQ(states[2], kCullingGroupVisibleBit) << "across the near plane";

    ShadowDistanceParameters spherical{true, {}, {{0, 0, 0}, 10}};
    EXPECT_TRUE(IsInsideShadowDistance(AABB{{0, 0, 9}, {0, 0, 0}}, spherical));
    // The nearest face is at 12 - 2 = 10, equal to the radius, and counts as inside; the next box
    // begins at 10.5 and does not.
    EXPECT_TRUE(IsInsideShadowDistance(AABB{{0, 0, 12}, {2, 2, 2}}, spherical)) << "touches the sphere";
    EXPECT_FALSE(IsInsideShadowDistance(AABB{{0, 0, 12.5f}, {2, 2, 2}}, spherical));
    // The plane keeps 10 - z >= 0. A box at 10.5 with extent 1 begins at 9.5 and is partly inside;
    // one at 11.5 begins at 10.5 and is out.
    ShadowDistanceParameters planar{false, {{0, 0, -1}, 10}, {}};
    EXPECT_TRUE(IsInsideShadowDistance(AABB{{0, 0, 10.5f}, {1, 1, 1}}, planar));
    EXPECT_FALSE(IsInsideShadowDistance(AABB{{0, 0, 11.5f}, {1, 1, 1}}, planar));
}

// The scene culler without workers and on one, three and all of the engine's
// workers, against the filters run one by one over every node. The scene is large enough to be
// culled on the workers.
TEST(RendererCullingThreaded, SceneCullingEqualsTheFiltersAtZeroAndManyWorkers)
{
    // A fixed seed gives the same scene on each run of one build, so a failure can be repeated.
    std::mt19937 random(11);
    std::uniform_real_distribution<float> coordinate(-120, 120);
    std::uniform_int_distribution<uint32_t> layer(0, 7);
    CullScene scenes[kCullingListCount];
    // The sizes cover an empty list, a single node, exactly one block, a short list, and one
    // beyond the inline limit that ends in a partly filled block of 17 or so.
    const int32_t counts[kCullingListCount] = {0, kInlineCullingNodeCount + 3 * kSceneCullingBlockSize + 17,
                                               1, kSceneCullingBlockSize, 255};
    CullingParameters parameters = CameraParameters();
    parameters.cullingMask = ~(1u << 3);
    parameters.layerCullMode = kLayerCullSpherical;
    parameters.layerCullDistances[5] = 60;
    for (int32_t list = 0; list < kCullingListCount; ++list)
    {
        for (int32_t i = 0; i < counts[list]; ++i)
            scenes[list].Add({coordinate(random), coordinate(random), coordinate(random)}, layer(random), 2);
        // The addresses are taken after the list is complete, because adding more nodes could move
        // the vectors' storage.
        parameters.renderers[list] = {scenes[list].nodes.data(), scenes[list].bounds.data(), counts[list]};
    }
    std::vector<Indices> expected;
    for (const CullScene& scene : scenes)
        expected.push_back(scene.Keep(
            [&](IndexList& l)
            {
                LayerLODAndDistanceList(scene.nodes.data(), scene.bounds.data(), parameters, l);
                FrustumCullList(scene.bounds.data(), parameters, l);
            }));
    // Guards against a scene in which almost nothing survives, where the comparison would prove
    // little.
    EXPECT_GT(expected[kDynamicRenderers].size(), 20u);

    // -1: no queue; 0: the engine's worker count. Few workers make the
    // blocks' placing and copying pass between jobs most often.
    for (const int32_t workers : {-1, 1, 3, 0})
    {
        SCOPED_TRACE(workers);
        if (workers > 0)
            CreateJobQueueWithWorkers(uint32_t(workers));
        else if (workers == 0)
            CreateJobQueue();
        // Repeated because the interleaving of the jobs can differ from run to run. The vectors
        // are compared in order, so the blocks have to end up in ascending place, not just with
        // the right members.
        for (int repeat = 0; repeat < 3; ++repeat)
            for (int32_t list = 0; list < kCullingListCount; ++list)
                EXPECT_EQ(SceneCullList(parameters, list), expected[list]) << list;
        // Ends the round's queue so that the next one starts with its own number of workers.
        DestroyJobQueue();
    }
}
} // namespace
