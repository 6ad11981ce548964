#include "Runtime/Graphics/Device/GLES/TransformFeedbackSkinningGLES.h"

#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GLES/DataBufferGLES.h"
#include "Runtime/Graphics/Device/GLES/DrawBufferGLES.h"
#include "Runtime/Graphics/Device/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/Device/Setup/GfxDeviceSetup.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/Mesh/SkinMeshOnGPU.h"
#include "Tests/Runtime/Core/Memory/ConsoleCapture.h"
#include "Tests/Runtime/Graphics/Device/GLES/GLTestScreen.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
constexpr uint32_t kNormals = 1u << 1;
constexpr uint32_t kTangents = 1u << 7;

// A level-2 device current for the whole test, with the buffers it makes.
struct SkinScene
{
    GLTestScreen screen;
    GraphicsCaps caps;
    GfxDeviceGLES* device = nullptr;
    std::vector<GfxBuffer*> buffers;
    std::vector<GPUSkinPoseBuffer*> poses;

    bool Start()
    {
        ExecuteInitializations();
        if (!screen.Start(3, 8, 8))
            return false;
        ConsoleCapture quiet;
        device = OrvelNew<GfxDeviceGLES>(kMemGfxDevice, caps);
        if (!device->Init(2) || !caps.hasTransformFeedback)
        {
            ADD_FAILURE() << "no transform feedback at level 2";
            return false;
        }
        SetGfxDevice(device);
        screen.Show(*device);
        device->BeginFrame();
        return true;
    }
    ~SkinScene()
    {
        if (device == nullptr)
            return;
        for (GPUSkinPoseBuffer* pose : poses)
            device->DeleteGPUSkinPoseBuffer(pose);
        for (GfxBuffer* buffer : buffers)
            device->DeleteBuffer(buffer);
        DestroyGfxDevice();
    }

    template <typename T> GfxBuffer* Buffer(const std::vector<T>& data)
    {
        buffers.push_back(device->CreateVertexBuffer());
        if (!data.empty())
            device->UpdateBuffer(buffers.back(), 0, 0, uint32_t(data.size() * sizeof(T)), data.data(), 0);
        return buffers.back();
    }
    GPUSkinPoseBuffer* Pose()
    {
        poses.push_back(device->CreateGPUSkinPoseBuffer());
        return poses.back();
    }
    std::vector<float> Read(GfxBuffer* buffer, size_t floats)
    {
        DataBufferGLES* data = static_cast<DrawBufferGLES*>(buffer)->GetDataBuffer();
        std::vector<float> values(floats);
        if (data == nullptr)
            return values;
        const void* mapped = data->Map(0, int32_t(floats * 4), GL_MAP_READ_BIT);
        if (mapped != nullptr)
            std::memcpy(values.data(), mapped, floats * 4);
        data->Unmap();
        return values;
    }
};

// Bones that differ from each other in rotation, scale and translation.
std::vector<Matrix4x4f> MakeBones(int32_t count)
{
    std::vector<Matrix4x4f> bones(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
    {
        const float angle = 0.1f * float(i), scale = 1.0f + 0.01f * float(i);
        Matrix4x4f& m = bones[size_t(i)];
        m.SetIdentity();
        m.m_Data[0] = std::cos(angle) * scale;
        m.m_Data[1] = std::sin(angle) * scale;
        m.m_Data[4] = -std::sin(angle) * scale;
        m.m_Data[5] = std::cos(angle) * scale;
        m.m_Data[10] = scale;
        m.m_Data[12] = 0.5f * float(i % 7);
        m.m_Data[13] = -0.25f * float(i % 5);
        m.m_Data[14] = 0.125f * float(i % 3);
    }
    return bones;
}

struct Influence
{
    float weights[4];
    uint32_t indices[4];
};

// The same blend on the CPU: the weighted matrices' first three rows applied to (v, w).
void Transform(const std::vector<Matrix4x4f>& bones, const Influence& in, int32_t n, const float* v, float w,
               float* out)
{
    for (int32_t row = 0; row < 3; ++row)
    {
        out[row] = 0.0f;
        for (int32_t b = 0; b < n; ++b)
        {
            const float* m = bones[in.indices[b]].m_Data;
            const float weight = n == 1 ? 1.0f : in.weights[b];
            out[row] += weight * (m[row] * v[0] + m[4 + row] * v[1] + m[8 + row] * v[2] + m[12 + row] * w);
        }
    }
}

void Normalise(float* v)
{
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (int32_t i = 0; i < 3; ++i)
        v[i] /= length;
}

struct SkinCase
{
    const char* name;
    int32_t bones;
    int32_t maxVertexUniformComponents; // 0: the driver's
    int32_t maxUniformBlockSize;
    bool uniformBuffers;
    SkinTransportGLES::Kind expected;
    int32_t bonesPerVertex;
    uint32_t channels;
};

// Skins a few vertices through the device and compares every output float with the CPU.
void SkinAndCompare(SkinScene& scene, const SkinCase& test)
{
    GraphicsCapsGLES& gles = scene.caps.gles;
    if (test.maxVertexUniformComponents != 0)
        gles.maxVertexUniformComponents = test.maxVertexUniformComponents;
    if (test.maxUniformBlockSize != 0)
        gles.maxUniformBlockSize = test.maxUniformBlockSize;
    gles.useUniformBuffersForBones = test.uniformBuffers;

    const bool normals = (test.channels & kNormals) != 0, tangents = (test.channels & kTangents) != 0;
    const int32_t stride = 3 + (normals ? 3 : 0) + (tangents ? 4 : 0);
    const int32_t vertices = 7;
    std::vector<float> source;
    std::vector<Influence> influences(vertices);
    for (int32_t v = 0; v < vertices; ++v)
    {
        const float f = float(v);
        for (float value : {f * 0.5f - 1.0f, 1.0f - f * 0.25f, f * 0.125f})
            source.push_back(value);
        if (normals)
            for (float value : {0.0f, 0.6f, 0.8f})
                source.push_back(value);
        if (tangents)
            for (float value : {1.0f, 0.0f, 0.0f, v % 2 == 0 ? 1.0f : -1.0f})
                source.push_back(value);
        // The last bone is among the ones read, so a transport cut short shows.
        Influence& in = influences[size_t(v)];
        const uint32_t first = uint32_t(test.bones - 1 - v * 3);
        in = {{0.4f, 0.3f, 0.2f, 0.1f},
              {first, uint32_t(v), uint32_t(v * 5 % test.bones), uint32_t(test.bones / 2)}};
        if (test.bonesPerVertex == 2)
            in.weights[0] = 0.7f;
    }
    // Packed as the bone stream of the job's bones per vertex.
    std::vector<uint32_t> boneStream;
    for (const Influence& in : influences)
    {
        if (test.bonesPerVertex == 1)
        {
            boneStream.push_back(in.indices[0]);
            continue;
        }
        for (int32_t b = 0; b < test.bonesPerVertex; ++b)
            boneStream.push_back(std::bit_cast<uint32_t>(in.weights[b]));
        for (int32_t b = 0; b < test.bonesPerVertex; ++b)
            boneStream.push_back(in.indices[b]);
    }

    const std::vector<Matrix4x4f> bones = MakeBones(test.bones);
    GPUSkinningJob job;
    job.pose = scene.Pose();
    ASSERT_NE(job.pose, nullptr);
    job.bones = bones.data();
    job.boneCount = test.bones;
    job.sourceVertices = scene.Buffer(source);
    job.boneInfluences = scene.Buffer(boneStream);
    job.destination = scene.Buffer(std::vector<float>{});
    job.vertexCount = vertices;
    job.bonesPerVertex = test.bonesPerVertex;
    job.channelMask = test.channels;
    const int32_t counted = scene.device->GetFrameStats().GetSkinnedVertices();
    SkinMeshOnGPU(job);
    EXPECT_EQ(scene.device->GetFrameStats().GetSkinnedVertices(), counted + vertices);
    const auto& poseGLES = static_cast<TransformFeedbackSkinPoseBuffer&>(*job.pose);
    EXPECT_EQ(poseGLES.boneCount, (test.bones + 7) / 8 * 8);
    ASSERT_NE(poseGLES.poseData, nullptr);
    EXPECT_EQ(static_cast<SkinTransportGLES&>(*poseGLES.poseData).kind, test.expected);
    GfxBuffer* destination = job.destination;
    const std::vector<float> skinned = scene.Read(destination, size_t(vertices * stride));
    for (int32_t v = 0; v < vertices; ++v)
    {
        const float* in = &source[size_t(v * stride)];
        float expected[10] = {};
        Transform(bones, influences[size_t(v)], test.bonesPerVertex, in, 1.0f, expected);
        if (normals)
        {
            Transform(bones, influences[size_t(v)], test.bonesPerVertex, in + 3, 0.0f, expected + 3);
            Normalise(expected + 3);
        }
        if (tangents)
        {
            float* tangent = expected + (normals ? 6 : 3);
            Transform(bones, influences[size_t(v)], test.bonesPerVertex, in + (normals ? 6 : 3), 0.0f,
                      tangent);
            Normalise(tangent);
            tangent[3] = in[(normals ? 6 : 3) + 3];
        }
        for (int32_t i = 0; i < stride; ++i)
            EXPECT_NEAR(skinned[size_t(v * stride + i)], expected[i], 1e-4f)
                << "vertex " << v << " float " << i;
    }
}

TEST(TransformFeedbackSkinning, EachTransportMatchesTheCpuBlend)
{
    using Kind = SkinTransportGLES;
    const uint32_t all = kNormals | kTangents;
    const SkinCase cases[] = {
        {"37 bones in the uniform array", 37, 0, 0, true, Kind::kUniformArray, 4, all},
        {"200 bones in a uniform buffer", 200, 1024, 16384, true, Kind::kUniformBuffer, 4, all},
        {"200 bones in a texture", 200, 1024, 16384, false, Kind::kTexture, 4, all},
        {"two bones, normals only", 37, 0, 0, true, Kind::kUniformArray, 2, kNormals},
        {"one bone, positions only", 20, 0, 0, true, Kind::kUniformArray, 1, 0},
        {"one bone from a texture, tangents only", 120, 1024, 0, false, Kind::kTexture, 1, kTangents},
    };
    for (const SkinCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        SkinScene scene;
        ASSERT_TRUE(scene.Start());
        SkinAndCompare(scene, test);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}

TEST(TransformFeedbackSkinning, TheTransportFollowsTheBoneCountAndTheLimits)
{
    struct Case
    {
        int32_t bones;
        int32_t uniformComponents;
        int32_t blockSize;
        bool uniformBuffers;
        SkinTransportGLES::Kind expected;
    };
    const Case cases[] = {
        {40, 1024, 16384, true, SkinTransportGLES::kUniformArray},    // 37 padded: (1024 / 4 - 10) / 3 = 82
        {80, 1024, 16384, true, SkinTransportGLES::kUniformArray},    // the last multiple of 8 below 82
        {88, 1024, 16384, true, SkinTransportGLES::kUniformBuffer},   // past it: 16384 / 48 = 341 hold it
        {336, 1024, 16384, true, SkinTransportGLES::kUniformBuffer},  // the last that fits the block
        {344, 1024, 16384, true, SkinTransportGLES::kTexture},        // one row of 8 more than a block holds
        {88, 1024, 16384, false, SkinTransportGLES::kTexture},        // bones may not use uniform buffers
        {1360, 16384, 16384, true, SkinTransportGLES::kUniformArray}, // the software renderer's components
        {1368, 16384, 131072, true, SkinTransportGLES::kUniformBuffer},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.bones);
        GraphicsCaps caps;
        caps.gles.maxVertexUniformComponents = test.uniformComponents;
        caps.gles.maxUniformBlockSize = test.blockSize;
        caps.gles.useUniformBuffersForBones = test.uniformBuffers;
        EXPECT_EQ(ChooseSkinTransport(caps, test.bones), test.expected);
    }
}

TEST(TransformFeedbackSkinning, AGrownPoseReplacesATransportThatCannotHoldItAndJobsShareAProgramPerKey)
{
    SkinScene scene;
    ASSERT_TRUE(scene.Start());
    scene.caps.gles.maxVertexUniformComponents = 1024;
    GPUSkinPoseBuffer* pose = scene.Pose();
    ASSERT_NE(pose, nullptr);
    auto& poseGLES = static_cast<TransformFeedbackSkinPoseBuffer&>(*pose);
    std::vector<Matrix4x4f> bones = MakeBones(100);
    scene.device->UpdateSkinPoseBuffer(pose, bones.data(), 30);
    const SkinPoseDataGLES* first = poseGLES.poseData.get();
    scene.device->UpdateSkinPoseBuffer(pose, bones.data(), 50);
    EXPECT_EQ(poseGLES.poseData.get(), first) << "the uniform array holds 56 bones as well";
    scene.device->UpdateSkinPoseBuffer(pose, bones.data(), 100);
    EXPECT_EQ(poseGLES.boneCount, 104);
    EXPECT_NE(static_cast<SkinTransportGLES&>(*poseGLES.poseData).kind, SkinTransportGLES::kUniformArray);

    DeleteSkinningPrograms(scene.device->GetWrapper());
    const std::vector<float> source(9, 0.0f);
    const std::vector<uint32_t> indices(3, 0u);
    const GPUSkinSourceStreams streams{scene.Buffer(indices)};
    GfxBuffer* vertices = scene.Buffer(source);
    for (bool flush : {false, true})
        scene.device->SkinOnGPU(&streams, vertices, pose, scene.Buffer(std::vector<float>{}), 3, 1, 0, flush);
    EXPECT_EQ(GetSkinningProgramCount(), 1u) << "two jobs of one key";
    scene.device->SkinOnGPU(&streams, vertices, pose, scene.Buffer(std::vector<float>{}), 3, 1, kNormals,
                            true);
    EXPECT_EQ(GetSkinningProgramCount(), 2u);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
// A program the driver refuses drops its jobs: nothing is cached, drawing is
// left on, and a later job that fits still skins.
TEST(TransformFeedbackSkinning, AProgramThatFailsToLinkDropsItsJobWithAnError)
{
    SkinScene scene;
    ASSERT_TRUE(scene.Start());
    DeleteSkinningPrograms(scene.device->GetWrapper());
    // Limits claimed far past the driver's put 8000 bones in a uniform
    // array no vertex stage has room for.
    scene.caps.gles.maxVertexUniformComponents = 1 << 20;
    GPUSkinPoseBuffer* pose = scene.Pose();
    ASSERT_NE(pose, nullptr);
    const std::vector<Matrix4x4f> bones = MakeBones(8000);
    scene.device->UpdateSkinPoseBuffer(pose, bones.data(), 8000);
    ASSERT_EQ(
        static_cast<SkinTransportGLES&>(*static_cast<TransformFeedbackSkinPoseBuffer&>(*pose).poseData).kind,
        SkinTransportGLES::kUniformArray);

    const std::vector<float> source = {1.0f, 2.0f, 3.0f, -1.0f, 0.5f, 0.25f};
    const std::vector<uint32_t> indices = {1u, 2u};
    const GPUSkinSourceStreams streams{scene.Buffer(indices)};
    GfxBuffer* vertices = scene.Buffer(source);
    GfxBuffer* destination = scene.Buffer(std::vector<float>{});
    {
        ConsoleCapture console;
        scene.device->SkinOnGPU(&streams, vertices, pose, destination, 2, 1, 0, true);
        EXPECT_NE(console.Text().find("ERROR: Unable to link Transform Feedback shader!"), std::string::npos)
            << console.Text();
    }
    EXPECT_EQ(GetSkinningProgramCount(), 0u);
    EXPECT_FALSE(glIsEnabled(GL_RASTERIZER_DISCARD));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    scene.caps.gles.maxVertexUniformComponents = 1024;
    scene.device->UpdateSkinPoseBuffer(pose, bones.data(), 3);
    scene.device->SkinOnGPU(&streams, vertices, pose, destination, 2, 1, 0, true);
    EXPECT_EQ(GetSkinningProgramCount(), 1u);
    const std::vector<float> skinned = scene.Read(destination, 6);
    float expected[3];
    for (int32_t v = 0; v < 2; ++v)
    {
        const Influence in = {{1.0f}, {indices[size_t(v)]}};
        Transform(bones, in, 1, &source[size_t(v * 3)], 1.0f, expected);
        for (int32_t i = 0; i < 3; ++i)
            EXPECT_NEAR(skinned[size_t(v * 3 + i)], expected[i], 1e-4f) << "vertex " << v << " float " << i;
    }
}
} // namespace
