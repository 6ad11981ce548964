#include "Runtime/Skinning/SkinningJob.h"

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Graphics/Mesh/BlendShapeData.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/VertexKernels/SkinningKernels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Two position-and-normal vertices and a blend-shape set: channel 0 one
// frame (full weight 50) moving vertex 1 by (2, 0, 0) and its normal by
// (0, 0, 4); channel 1 two frames (full weights 40 and 100) moving vertex 0
// by (10, 0, 0) and (0, 10, 0).
struct SkinFixture
{
    SkinFixture()
    {
        vertices = {1, 2, 3, 0, 1, 0, -1, -2, -3, 1, 0, 0};
        auto delta = [](Vector3f position, Vector3f normal, uint32_t index)
        {
            BlendShapeVertex v;
            v.vertex = position;
            v.normal = normal;
            v.index = index;
            return v;
        };
        shapes.vertices.push_back(delta({2, 0, 0}, {0, 0, 4}, 1));
        shapes.vertices.push_back(delta({10, 0, 0}, {}, 0));
        shapes.vertices.push_back(delta({0, 10, 0}, {}, 0));
        shapes.shapes.push_back({0, 1, true, false});
        shapes.shapes.push_back({1, 1, false, false});
        shapes.shapes.push_back({2, 1, false, false});
        for (float full : {50.0f, 40.0f, 100.0f})
            shapes.fullWeights.push_back(full);
        MeshBlendShapeChannel one, two;
        one.frameIndex = 0;
        one.frameCount = 1;
        two.frameIndex = 1;
        two.frameCount = 2;
        shapes.channels.push_back(one);
        shapes.channels.push_back(two);
    }
    // A job over the vertices with the given bones and two blend weights.
    SkinningJob* Job(uint32_t bones, float weight0, float weight1)
    {
        SkinningJob* job = SkinningJob::Allocate(bones, 2);
        job->source = reinterpret_cast<const uint8_t*>(vertices.data());
        job->destination = reinterpret_cast<uint8_t*>(out.data());
        job->sourceStride = job->destinationStride = 24;
        job->normalOffset = 12;
        job->hasNormals = true;
        job->vertexCount = 2;
        job->blendShapes = &shapes;
        job->blendWeights[0] = weight0;
        job->blendWeights[1] = weight1;
        return job;
    }
    std::vector<float> vertices;
    std::vector<float> out = std::vector<float>(12, 0.0f);
    BlendShapeData shapes;
};

TEST(SkinningJob, BlendWeightsPickAndMixFramesAsTheirFullWeightsSay)
{
    struct Case
    {
        float weight0, weight1;
        std::vector<float> expected;
    };
    const Case cases[] = {
        // At or below the smallest weight nothing changes.
        {0.0001f, 0.0001f, {1, 2, 3, 0, 1, 0, -1, -2, -3, 1, 0, 0}},
        // Half the one frame's full weight; twice it applies the frame whole.
        {25, 0, {1, 2, 3, 0, 1, 0, 0, -2, -3, 1, 0, 2}},
        {100, 0, {1, 2, 3, 0, 1, 0, 1, -2, -3, 1, 0, 4}},
        // Below the first frame's weight: that frame, scaled.
        {0, 20, {6, 2, 3, 0, 1, 0, -1, -2, -3, 1, 0, 0}},
        // Between the frames: 70 is half way from 40 to 100.
        {0, 70, {6, 7, 3, 0, 1, 0, -1, -2, -3, 1, 0, 0}},
        // Past the last frame: the last frame, whole.
        {0, 300, {1, 12, 3, 0, 1, 0, -1, -2, -3, 1, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.weight0 << ", " << c.weight1);
        SkinFixture fixture;
        SkinningJob* job = fixture.Job(0, c.weight0, c.weight1);
        job->Execute();
        job->Release();
        EXPECT_EQ(fixture.out, c.expected);
    }
}

TEST(SkinningJob, BlendShapesOutsideTheMeshAreSkippedUnread)
{
    struct Case
    {
        void (*damage)(BlendShapeData&);
        const char* reason;
    };
    const Case cases[] = {
        {[](BlendShapeData& d) { d.vertices[0].index = 2; }, "a delta's vertex lies outside the mesh"},
        {[](BlendShapeData& d) { d.shapes[0].vertexCount = 9; }, "a frame's deltas lie outside the deltas"},
        {[](BlendShapeData& d) { d.channels[0].frameCount = 4; }, "its frames lie outside the shapes"},
        {[](BlendShapeData& d) { d.channels[0].frameIndex = -1; }, "its frames lie outside the shapes"},
        {[](BlendShapeData& d) { d.fullWeights.resize_uninitialized(0); },
         "its frames lie outside the shapes"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.reason);
        SkinFixture fixture;
        c.damage(fixture.shapes);
        EXPECT_STREQ(FindBlendShapeChannelDamage(fixture.shapes, 0, 2), c.reason);
        SkinningJob* job = fixture.Job(0, 100, 0);
        job->Execute();
        job->Release();
        EXPECT_EQ(fixture.out, fixture.vertices);
    }
    SkinFixture fixture;
    EXPECT_EQ(FindBlendShapeChannelDamage(fixture.shapes, 1, 2), nullptr);
    EXPECT_STREQ(FindBlendShapeChannelDamage(fixture.shapes, 2, 2), "no such channel");
}

TEST(SkinningJob, WithoutBonesOrShapesTheVerticesAreCopiedThroughTheFirstMatrix)
{
    SkinFixture fixture;
    SkinningJob* job = SkinningJob::Allocate(0, 0);
    ASSERT_NE(job->bones, nullptr);
    job->source = reinterpret_cast<const uint8_t*>(fixture.vertices.data());
    job->destination = reinterpret_cast<uint8_t*>(fixture.out.data());
    job->sourceStride = 24;
    job->vertexCount = 2;
    job->Execute();
    EXPECT_EQ(fixture.out, fixture.vertices); // identity
    job->bones[0].SetScale({2, 2, 2});
    job->Execute();
    EXPECT_EQ(fixture.out, (std::vector<float>{2, 4, 6, 0, 1, 0, -2, -4, -6, 1, 0, 0}));
    job->Release();
}

// Blend shapes then bones: the blended vertices are what the bones move.
TEST(SkinningJob, BonesMoveTheBlendedVertices)
{
    SkinFixture fixture;
    SkinningJob* job = fixture.Job(2, 50, 0);
    job->bonesPerVertex = 1;
    const uint32_t influences[2] = {1, 0};
    job->influences = influences;
    job->bones[0].SetTranslate({0, 0, 100});
    job->bones[1].SetScale({1, 1, -1});
    job->Execute();
    job->Release();
    EXPECT_EQ(fixture.out, (std::vector<float>{1, 2, -3, 0, 1, 0, 1, -2, 97, 1, 0, 4}));
}

// The vector kernels for packed layouts and the portable loops for the rest
// (here a tangent without a normal, and a wider destination) agree.
TEST(SkinningJob, PackedAndOtherLayoutsGiveTheSameSkinnedVertices)
{
    Matrix4x4f bones[2];
    bones[0].SetTRS({1, 2, 3}, NormalizeSafe(Quaternionf(0.1f, 0.2f, 0.3f, 0.9f)), {1, 2, 3});
    bones[1].SetTranslate({-4, 0, 0});
    const struct
    {
        float weight[2];
        uint32_t boneIndex[2];
    } influences[2] = {{{0.25f, 0.75f}, {0, 1}}, {{0.5f, 0.5f}, {1, 0}}};
    const float packed[2 * 10] = {1, 2, 3, 0, 1, 0, 1, 0, 0, -1, 4, 5, 6, 1, 0, 0, 0, 0, 1, 1};
    // The same vertices with the tangent moved two floats on and a spare float after.
    float wide[2 * 13] = {};
    for (int v = 0; v < 2; ++v)
    {
        std::memcpy(wide + 13 * v, packed + 10 * v, 24);
        std::memcpy(wide + 13 * v + 8, packed + 10 * v + 6, 16);
    }
    const auto run =
        [&](const float* source, uint32_t stride, int32_t tangentOffset, bool normals, float* out)
    {
        SkinningJob* job = SkinningJob::Allocate(2, 0);
        std::memcpy(job->bones, bones, sizeof(bones));
        job->bonesPerVertex = 2;
        job->influences = influences;
        job->source = reinterpret_cast<const uint8_t*>(source);
        job->destination = reinterpret_cast<uint8_t*>(out);
        job->sourceStride = job->destinationStride = stride;
        job->normalOffset = normals ? 12 : -1;
        job->tangentOffset = tangentOffset;
        job->hasNormals = normals;
        job->hasTangents = true;
        job->vertexCount = 2;
        job->Execute();
        job->Release();
    };
    float fromPacked[20] = {}, fromWide[26] = {}, tangentOnly[26] = {};
    run(packed, 40, 24, true, fromPacked);
    run(wide, 52, 32, true, fromWide);
    run(wide, 52, 32, false, tangentOnly);
    for (int v = 0; v < 2; ++v)
    {
        EXPECT_EQ(std::memcmp(fromWide + 13 * v, fromPacked + 10 * v, 24), 0) << v;
        EXPECT_EQ(std::memcmp(fromWide + 13 * v + 8, fromPacked + 10 * v + 6, 16), 0) << v;
        // Without normals, positions and tangents are skinned and the normal bytes left alone.
        EXPECT_EQ(std::memcmp(tangentOnly + 13 * v, fromPacked + 10 * v, 12), 0) << v;
        EXPECT_EQ(std::memcmp(tangentOnly + 13 * v + 8, fromPacked + 10 * v + 6, 16), 0) << v;
        EXPECT_EQ(tangentOnly[13 * v + 3], 0.0f);
    }
}

// Run takes the destination the device wrote into the job and releases the
// job with its mesh reference.
TEST(SkinningJob, RunWritesWhereTheDeviceSaysAndDropsTheMeshReference)
{
    SkinFixture fixture;
    Mesh mesh;
    SkinningJob* job = fixture.Job(0, 100, 0);
    job->destination = nullptr;
    job->meshData = mesh.AcquireSharedMeshData();
    job->deviceArea.vertices = fixture.out.data();
    ASSERT_EQ(job->meshData->GetRefCount(), 2);
    SharedMeshData* shared = job->meshData;
    SkinningJob::Run(job);
    EXPECT_EQ(shared->GetRefCount(), 1);
    EXPECT_EQ(fixture.out, (std::vector<float>{1, 2, 3, 0, 1, 0, 1, -2, -3, 1, 0, 4}));
}
} // namespace

// Jobs on the workers, each skinning its own destination.
TEST(SkinningJobThreaded, JobsOnTheWorkersEachWriteTheirOwnDestination)
{
    CreateJobQueue();
    constexpr int kJobs = 16;
    std::vector<SkinFixture> fixtures(kJobs);
    JobFence fences[kJobs];
    for (int i = 0; i < kJobs; ++i)
        ScheduleJob(fences[i], &SkinningJob::Run, fixtures[i].Job(0, float(i) * 10, 0));
    for (int i = 0; i < kJobs; ++i)
    {
        SyncFence(fences[i]);
        EXPECT_FLOAT_EQ(fixtures[i].out[6], -1 + 2 * std::min(1.0f, float(i) / 5)) << i;
    }
    DestroyJobQueue();
}
