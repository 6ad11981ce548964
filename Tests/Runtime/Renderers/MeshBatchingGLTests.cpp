#include "Runtime/Renderers/MeshBatching.h"

#include "Runtime/Camera/Culling/BaseRenderer.h"
#include "Runtime/Camera/Culling/RenderNodeQueue.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Device/ChannelAssigns.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/Device/GLES/GlslGpuProgramGLES.h"
#include "Runtime/Graphics/Device/GpuProgramParameters.h"
#include "Runtime/Graphics/Device/GpuProgramSource.h"
#include "Runtime/Graphics/Device/Setup/GfxDeviceSetup.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Renderers/MeshDrawing.h"
#include "Tests/Runtime/Core/Memory/ConsoleCapture.h"
#include "Tests/Runtime/Graphics/Device/GLES/GLTestScreen.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
constexpr int32_t kSize = 32;

constexpr const char* kFlatES3 = R"(#version 300 es
#ifdef VERTEX
in vec4 in_POSITION0;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }
#endif
#ifdef FRAGMENT
precision mediump float;
out vec4 fragColor;
void main() { fragColor = vec4(1.0, 0.5, 0.0, 1.0); }
#endif
)";

Matrix4x4f TranslationX(float x)
{
    Matrix4x4f m;
    m.SetIdentity();
    m.Get(0, 3) = x;
    return m;
}

// Quads of half size 0.25 around x = centre, one sub-mesh each, clockwise.
void FillQuads(Mesh& mesh, std::initializer_list<float> centres)
{
    std::vector<Vector3f> positions;
    for (float x : centres)
        for (const Vector3f corner : {Vector3f(-0.25f, -0.25f, 0), Vector3f(-0.25f, 0.25f, 0),
                                      Vector3f(0.25f, 0.25f, 0), Vector3f(0.25f, -0.25f, 0)})
            positions.push_back(corner + Vector3f(x, 0, 0));
    ASSERT_TRUE(mesh.SetVertices(positions.data(), uint32_t(positions.size())));
    mesh.SetSubMeshCount(uint32_t(centres.size()));
    for (uint32_t q = 0; q < centres.size(); ++q)
    {
        const uint32_t b = q * 4, indices[] = {b, b + 1, b + 2, b, b + 2, b + 3};
        ASSERT_TRUE(mesh.SetTriangles(indices, 6, q));
    }
    mesh.CreateMesh();
}

// Draws runs of mesh nodes on llvmpipe and reads the pixels back: the
// quads land where their matrices (or the combined mesh) put them, batched
// or not.
class MeshBatchingGLTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ExecuteInitializations(); // the property-name registry
        ASSERT_TRUE(screen.Start(3, kSize, kSize));
        {
            ConsoleCapture quiet;
            device = OrvelNew<GfxDeviceGLES>(kMemGfxDevice, caps);
            ASSERT_TRUE(device->Init(4));
        }
        previous = PeekGfxDevice();
        SetGfxDevice(device);
        screen.Show(*device);
        const GpuProgramSource source{kFlatES3, std::strlen(kFlatES3)};
        program = std::make_unique<GlslGpuProgramGLES>(device->GetWrapper(), source, record, nullptr);
        ASSERT_TRUE(program->IsSupported());
    }
    void TearDown() override
    {
        queue.Cleanup();
        if (program != nullptr)
            device->DestroyGpuProgram(program.release());
        if (device != nullptr)
            DestroyGfxDevice();
        SetGfxDevice(previous);
    }
    void AddNode(const Mesh& mesh, const Matrix4x4f& matrix, uint32_t staticBatchID, int32_t subMesh,
                 uint32_t transformType = 0)
    {
        RenderNode node;
        node.rendererType = kRendererMesh;
        node.worldMatrix = matrix;
        node.transformType = transformType;
        node.staticBatchMeshID = staticBatchID;
        node.draw = &DrawMeshNodeCallback;
        node.rendererDataOffset = queue.AllocateData(sizeof(MeshRenderNodeData));
        MeshRenderNodeData data;
        data.mesh = &mesh;
        std::memcpy(queue.GetData(node.rendererDataOffset), &data, sizeof(data));
        BatchInstance item;
        item.matrix = matrix;
        item.transformType = transformType;
        item.subMesh = subMesh;
        item.nodeIndex = queue.AddRenderNode(node);
        items.push_back(item);
    }
    // The run drawn on a cleared screen; answers the frame's draw calls. The
    // frame stays open for reading the pixels back.
    int32_t DrawRun(bool allowDynamic)
    {
        device->BeginFrame();
        device->SetViewport(GfxRect{0, 0, kSize, kSize});
        device->SetViewMatrix(Matrix4x4f().SetIdentity());
        device->SetProjectionMatrix(Matrix4x4f().SetIdentity());
        device->SetWorldMatrix(Matrix4x4f().SetIdentity());
        device->Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        device->SetDepthState(device->CreateDepthState(GfxDepthState{0, 0}));
        device->SetRasterState(device->CreateRasterState(GfxRasterState{}));
        values.clear();
        record.GetParams()->PrepareValues(nullptr, nullptr, device->GetBuiltinParamValues(), values, 0,
                                          nullptr, nullptr);
        GpuProgram* programs[kShaderStageCount] = {nullptr, program.get()};
        const GpuProgramParameters* params[kShaderStageCount] = {nullptr, record.GetParams()};
        const uint8_t* stageValues[kShaderStageCount] = {nullptr, values.data()};
        device->SetShadersThreadable(programs, params, stageValues);
        const int32_t before = device->GetFrameStats().GetDrawCalls().calls;
        DrawMeshNodesBatched(queue, items.data(), uint32_t(items.size()), *record.GetChannelAssigns(),
                             allowDynamic);
        return device->GetFrameStats().GetDrawCalls().calls - before;
    }
    // Orange inside both quads (x pixels 4-11 and 20-27, y 12-19), black elsewhere.
    void ExpectTwoQuads() const
    {
        const std::array<int, 4> orange{255, 128, 0, 255}, black{0, 0, 0, 255};
        for (auto [x, y] : {std::pair{5, 13}, std::pair{11, 19}, std::pair{20, 12}, std::pair{27, 18}})
        {
            const std::array<int, 4> pixel = screen.ReadPixel(x, y);
            for (int c = 0; c < 4; ++c)
                EXPECT_LE(std::abs(pixel[c] - orange[c]), 2) << x << "," << y;
        }
        for (auto [x, y] : {std::pair{16, 16}, std::pair{2, 16}, std::pair{8, 24}, std::pair{30, 16}})
            EXPECT_EQ(screen.ReadPixel(x, y), black) << x << "," << y;
        device->EndFrame();
    }

    GLTestScreen screen;
    GraphicsCaps caps;
    GfxDeviceGLES* device = nullptr;
    GfxDevice* previous = nullptr;
    GpuProgramCreationRecord record{"Test/Batching"};
    std::unique_ptr<GlslGpuProgramGLES> program;
    std::vector<uint8_t> values;
    RenderNodeQueue queue;
    std::vector<BatchInstance> items;
};

TEST_F(MeshBatchingGLTest, ADynamicBatchDrawsWhatSingleDrawsDraw)
{
    Mesh quad;
    FillQuads(quad, {0.0f});
    AddNode(quad, TranslationX(-0.5f), 0, 0);
    AddNode(quad, TranslationX(0.5f), 0, 0);
    for (bool allowDynamic : {true, false})
    {
        SCOPED_TRACE(allowDynamic ? "batched" : "one by one");
        EXPECT_EQ(DrawRun(allowDynamic), allowDynamic ? 1 : 2);
        ExpectTwoQuads();
    }
}

// Back faces are culled: a mirrored quad shows only because it is drawn
// alone with the winding flipped.
TEST_F(MeshBatchingGLTest, AMirroredQuadIsDrawnAloneWithItsWindingFlipped)
{
    Mesh quad;
    FillQuads(quad, {0.0f});
    Matrix4x4f mirrored = TranslationX(0.5f);
    mirrored.Get(0, 0) = -1.0f;
    AddNode(quad, TranslationX(-0.5f), 0, 0);
    AddNode(quad, mirrored, 0, 0, 4);
    EXPECT_EQ(DrawRun(true), 2);
    ExpectTwoQuads();
}

TEST_F(MeshBatchingGLTest, AStaticBatchDrawsBothRangesOfTheCombinedMesh)
{
    Mesh combined;
    FillQuads(combined, {-0.5f, 0.5f});
    AddNode(combined, Matrix4x4f().SetIdentity(), 7, 0);
    AddNode(combined, Matrix4x4f().SetIdentity(), 7, 1);
    DrawRun(true);
    ExpectTwoQuads();
}
} // namespace
