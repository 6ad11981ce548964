// Camera extras against the plain work they stand for, on the recording
// device (OpenGL ES 3 renderer, no log):
// - a command buffer replaying 1,000 DrawProcedural commands against the same
//   pass set-ups and null-geometry draws called directly;
// - LOD evaluation of 10k groups for one camera (a clock source that moves on
//   a second per call, so every call evaluates) against a loop that takes the
//   same distances and picks each group's first level ending beyond its metric;
// - the halo manager's render of 64 halos (one geometry job writing the
//   vertices into a dynamic-buffer chunk, then the chunk's draw) and the end
//   of the frame the player loop gives the dynamic buffer, against writing
//   the same vertices into an array in one loop.
// The draws' material is a flat shader whose programs the recording device
// takes without compiling them.
#include "Benchmarks/Support/BenchmarkEngineClassesMain.h"
#include "Benchmarks/Support/BenchmarkFiles.h"
#include "Benchmarks/Support/BenchmarkShaders.h"
#include "Platform/ElapsedTime.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CommandBuffers/CommandBufferRecorder.h"
#include "Runtime/Camera/CommandBuffers/RenderingCommandBuffer.h"
#include "Runtime/Camera/Culling/CameraCullingOutput.h"
#include "Runtime/Camera/Extras/FlareManager.h"
#include "Runtime/Camera/Extras/HaloManager.h"
#include "Runtime/Camera/LOD/LODGroupManager.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GpuProgram.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/DynamicVBO.h"
#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Transfer/BinaryStreamReader.h"
#include "Runtime/Transfer/BinaryStreamWriter.h"
#include "Runtime/Transfer/MemoryCacheReader.h"
#include "Runtime/Transfer/MemoryCacheWriter.h"
#include "Tools/ShaderBlobWriter/ShaderBlobWriter.h"
#include "Tools/SubProgramRecordWriter/SubProgramRecordWriter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr int32_t kDraws = 1000;
constexpr int32_t kGroups = 10000;
constexpr int32_t kHalos = 64;

// A flat shader of one pass whose programs the device takes as they are, loaded as stored.
struct DrawFixture
{
    DrawFixture()
    {
        InitializeShaderPropertyNames();
        RegisterBuiltinShaderKeywords();
        RecordingGfxDevice::Options options;
        options.renderer = kGfxRendererOpenGLES3x;
        options.width = 64;
        options.height = 32;
        SetGfxDevice(OrvelNew<RecordingGfxDevice>(kMemGfxDevice, options));
        GetGraphicsCaps().gles.level = 2;
        InstallRecordingProgramMaker();
        const std::string source = "Shader \"Bench/Flat\" { SubShader { Pass { "
                                   "Program \"vp\" { SubProgram \"gles3 \" { GpuProgramIndex 0 } } "
                                   "Program \"fp\" { SubProgram \"gles3 \" { GpuProgramIndex 1 } } } } }";
        shader = LoadStandInShader("Bench/Flat", source);
        material = Orvel::Material::CreateMaterial(shader, 0);
    }
    bool Usable()
    {
        return material->SetPassForSubShader(0, GetGlobalPassContext(), shader->GetActiveSubShaderIndex()) !=
               nullptr;
    }

    Shader* shader = nullptr;
    Orvel::Material* material = nullptr;
};

DrawFixture& Draws()
{
    static DrawFixture fixture;
    return fixture;
}

void BM_CommandBufferReplay(benchmark::State& state)
{
    DrawFixture& fixture = Draws();
    if (!fixture.Usable())
    {
        state.SkipWithError("the empty pass does not apply");
        return;
    }
    RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create("bench");
    CommandBufferRecorder recorder(buffer->GetStream());
    Matrix4x4f identity;
    identity.SetIdentity();
    for (int32_t i = 0; i < kDraws; ++i)
        recorder.DrawProcedural(identity, fixture.material->GetInstanceID(), 0, 0, 6, 1);
    ShaderPassContext& context = GetGlobalPassContext();
    for (auto _ : state)
        buffer->Execute(context);
    state.SetItemsProcessed(state.iterations() * kDraws);
    buffer->Release();
}
BENCHMARK(BM_CommandBufferReplay);

void BM_CommandBufferSameDrawsDirect(benchmark::State& state)
{
    DrawFixture& fixture = Draws();
    if (!fixture.Usable())
    {
        state.SkipWithError("the empty pass does not apply");
        return;
    }
    GfxDevice& device = GetGfxDevice();
    ShaderPassContext& context = GetGlobalPassContext();
    ShaderPropertySheet sheet(kMemTempAlloc);
    Matrix4x4f identity;
    identity.SetIdentity();
    const int32_t subShader = fixture.shader->GetActiveSubShaderIndex();
    for (auto _ : state)
        for (int32_t i = 0; i < kDraws; ++i)
        {
            device.SetWorldMatrixAndType(identity, 1);
            if (fixture.material->SetPassForSubShader(0, context, subShader) == nullptr)
                continue;
            device.SetShaderProperties(sheet);
            device.DrawNullGeometry(0, 6, 1);
        }
    state.SetItemsProcessed(state.iterations() * kDraws);
}
BENCHMARK(BM_CommandBufferSameDrawsDirect);

double s_Clock = 0.0;
double AdvancingClock()
{
    return s_Clock += 1.0;
}

// Three levels ending at metrics 0.25, 0.5 and 1, groups spread along x.
LODGroupRecord GroupAt(int32_t i)
{
    LODGroupRecord record;
    record.referencePoint = Vector3f(float(i % 100), 0.0f, float(i / 100));
    record.levelCount = 3;
    record.levelEnds[0] = 0.25f;
    record.levelEnds[1] = 0.5f;
    record.levelEnds[2] = 1.0f;
    record.cullMetric = 1.0f;
    return record;
}

void BM_LODEvaluation(benchmark::State& state)
{
    LODGroupManager manager;
    for (int32_t i = 0; i < kGroups; ++i)
        manager.AddGroup(GroupAt(i));
    CameraLODParameters camera;
    camera.position = Vector3f(50.0f, 10.0f, -5.0f);
    SetElapsedTimeSource(&AdvancingClock);
    for (auto _ : state)
        benchmark::DoNotOptimize(manager.ComputeForCamera(1, camera, 0.02f).masks);
    SetElapsedTimeSource(nullptr);
    state.SetItemsProcessed(state.iterations() * kGroups);
}
BENCHMARK(BM_LODEvaluation);

void BM_LODScalarDistanceLoop(benchmark::State& state)
{
    std::vector<LODGroupRecord> groups;
    for (int32_t i = 0; i < kGroups; ++i)
        groups.push_back(GroupAt(i));
    std::vector<uint8_t> masks(groups.size());
    const Vector3f position(50.0f, 10.0f, -5.0f);
    const float k = 2.0f * std::tan(60.0f * 3.14159265358979f / 360.0f);
    for (auto _ : state)
    {
        for (size_t g = 0; g < groups.size(); ++g)
        {
            const Vector3f d = groups[g].referencePoint - position;
            const float metric = k * std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
            uint8_t mask = 0;
            for (int32_t level = 0; level < groups[g].levelCount; ++level)
                if (metric < groups[g].levelEnds[level])
                {
                    mask = uint8_t(1u << level);
                    break;
                }
            masks[g] = mask;
        }
        benchmark::DoNotOptimize(masks.data());
    }
    state.SetItemsProcessed(state.iterations() * kGroups);
}
BENCHMARK(BM_LODScalarDistanceLoop);

Vector3f HaloViewPosition(int32_t i)
{
    return Vector3f(float(i % 8) - 4.0f, float(i / 8) - 4.0f, -10.0f);
}

void BM_HalosGeometryJob(benchmark::State& state)
{
    DrawFixture& fixture = Draws();
    if (GetRenderManager() == nullptr)
        CreateRenderManager();
    HaloManager::Destroy();
    HaloManager::Create();
    HaloManager& halos = *HaloManager::Get();
    halos.SetMaterial(fixture.material);
    auto* camera =
        static_cast<Camera*>(Object::Produce(Camera::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    camera->Reset();
    GetRenderManager()->SetCurrentCamera(camera);
    for (int32_t i = 0; i < kHalos; ++i)
    {
        const Vector3f world = camera->GetCameraToWorldMatrix().MultiplyPoint3(HaloViewPosition(i));
        halos.UpdateHalo(halos.AddHalo(), world, ColorRGBA32(255, 200, 100, 255), 1, 1.0f);
    }
    CameraCullingOutput culling;
    ShaderPassContext& context = GetGlobalPassContext();
    GfxDevice& device = GetGfxDevice();
    for (auto _ : state)
    {
        halos.Render(culling, context);
        // The frame ends as in the player loop: the dynamic buffer's chunks go back for the next.
        device.ResetDynamicVBOFrame(0);
        DynamicVBO::NextFrame();
    }
    state.SetItemsProcessed(state.iterations() * kHalos);
    GetRenderManager()->SetCurrentCamera(nullptr);
    HaloManager::Destroy();
    DestroyObjectInstance(camera);
}
BENCHMARK(BM_HalosGeometryJob);

void BM_HalosSameVerticesInOneLoop(benchmark::State& state)
{
    std::vector<HaloRecord> records(kHalos);
    for (int32_t i = 0; i < kHalos; ++i)
    {
        records[size_t(i)].viewPosition = HaloViewPosition(i);
        records[size_t(i)].color = ColorRGBA32(255, 200, 100, 255);
    }
    std::vector<FlareVertex> vertices(size_t(kHalos) * HaloManager::kVerticesPerHalo);
    for (auto _ : state)
    {
        for (int32_t i = 0; i < kHalos; ++i)
            WriteHaloVertices(records[size_t(i)], false, vertices.data() + i * HaloManager::kVerticesPerHalo);
        benchmark::DoNotOptimize(vertices.data());
    }
    state.SetItemsProcessed(state.iterations() * kHalos);
}
BENCHMARK(BM_HalosSameVerticesInOneLoop);
} // namespace

[[maybe_unused]] static const bool s_Main =
    benchmark_files::SetMain(__FILE__, &RunBenchmarksWithEngineClasses);
