/*
 * Checks the order in which reflection probes are drawn and the values computed for one probe's
 * box, both without a device. A helper builds the probes and each test sets the fields it looks
 * at.
 */
#include "Runtime/Camera/RenderLoops/DeferredReflections.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
ReflectionProbeData Probe(int32_t importance, float size, float blendDistance = 0.0f)
{
    ReflectionProbeData probe;
    probe.importance = importance;
    probe.size = Vector3f(size, size, size);
    probe.blendDistance = blendDistance;
    probe.bounds = AABB{{0, 0, -10}, {1, 1, 1}};
    return probe;
}

TEST(DeferredReflections, LessImportantFirstAndAtEqualImportanceTheLargerFirst)
{
    std::vector<ReflectionProbeData> probes{Probe(2, 1.0f), Probe(1, 1.0f), Probe(1, 3.0f), Probe(2, 5.0f)};
    // Importance decides first and size second, so the probes come out as (1, 3), (1, 1), (2, 5),
    // (2, 1), given as importance and size.
    std::stable_sort(probes.begin(), probes.end(), ReflectionProbeDrawsBefore);
    const float sizes[] = {3.0f, 1.0f, 5.0f, 1.0f};
    const int32_t importances[] = {1, 1, 2, 2};
    for (size_t i = 0; i < probes.size(); ++i)
    {
        EXPECT_EQ(probes[i].size.x, sizes[i]) << i;
        EXPECT_EQ(probes[i].importance, importances[i]) << i;
    }
}

TEST(DeferredReflections, BoxValuesAndPlaneCrossingOfTheGrownBox)
{
    struct Case
    {
        const char* what;
        float centerZ, extent, blend;
        bool crossesNear, crossesFar;
        float secondW;
    };
    // The camera at the origin looks down -z, near 0.3, far 100.
    const Case cases[] = {
        {"inside the frustum", -10, 1, 0, false, false, 0.001f},
        {"grown into the near plane", -2, 1, 1, true, false, 1.0f},
        {"around the camera and past far", -50, 60, 0, true, true, 0.001f},
        {"past the far plane", -99, 1, 0.5f, false, true, 0.5f},
    };
    // The box is grown by the blend distance before the plane tests. Centre -2 with extent 1 ends
    // at z -1, clear of the near plane at -0.3; a blend of 1 brings it to 0 and it crosses. Centre
    // -99 grown by 0.5 reaches -100.5, past the far plane.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ReflectionProbeData probe = Probe(1, 1.0f, c.blend);
        probe.bounds = AABB{{0, 0, c.centerZ}, {c.extent, c.extent, c.extent}};
        probe.boxProjection = true;
        probe.position = Vector3f(1, 2, 3);
        const ReflectionProbeDraw draw =
            ComputeReflectionProbeDraw(probe, Vector3f(0, 0, 0), Vector3f(0, 0, -1), 0.3f, 100.0f);
        EXPECT_EQ(draw.crossesNear, c.crossesNear);
        EXPECT_EQ(draw.crossesFar, c.crossesFar);
        // A blend distance of 0 is expected as 0.001; the larger ones arrive unchanged.
        EXPECT_FLOAT_EQ(draw.secondProbePosition.w, c.secondW);
        EXPECT_FLOAT_EQ(draw.boxMin.z, c.centerZ - c.extent) << "the box itself, not grown";
        EXPECT_FLOAT_EQ(draw.boxMax.x, c.extent);
        EXPECT_EQ(draw.probePosition.w, 1.0f);
        // The matrix scales a unit cube to the full width: extent 1 and blend 1 give 4.
        EXPECT_FLOAT_EQ(draw.box.Get(0, 0), 2.0f * (c.extent + c.blend)) << "the grown box scale";
        EXPECT_FLOAT_EQ(draw.box.Get(2, 3), c.centerZ);
    }
}
} // namespace
