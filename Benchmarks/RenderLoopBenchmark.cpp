// Sorting the forward pass's opaque entries: ParallelIntroSort against
// std::sort of the same entries with the forward opaque order, 1k, 10k and
// 100k entries, random, equal and sorted. "JobsOff" runs without a job queue
// (the slot jobs run at once on the calling thread), "JobsOn" on the engine's
// workers; both include waiting for the clean-up fence. The entries index
// items of a scene-like mix (few queues and shaders, a few dozen materials);
// every iteration sorts a fresh copy of the same input, the copy in both
// figures.
//
// A forward frame of 1,000 lit objects (four of eight point lights each, one
// of them per pixel, the other three per vertex; one camera) on the
// recording device with no log: items, light blocks, sort and the draws of
// RenderForwardObjects, against a raw loop making the same pass applications
// and draws per object with everything ready. Culling and the light lists
// have their own benchmarks (CullingBenchmark, LightingBenchmark).
#include "Benchmarks/Support/BenchmarkEngineClassesMain.h"
#include "Benchmarks/Support/BenchmarkFiles.h"
#include "Benchmarks/Support/BenchmarkLights.h"
#include "Benchmarks/Support/BenchmarkShaders.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/BaseRenderer.h"
#include "Runtime/Camera/Culling/CameraCullingOutput.h"
#include "Runtime/Camera/RenderLoops/BatchRenderer.h"
#include "Runtime/Camera/RenderLoops/ForwardRendering.h"
#include "Runtime/Camera/RenderLoops/ParallelIntroSort.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Graphics/Device/ChannelAssigns.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/DeviceMatricesState.h"
#include "Runtime/Graphics/Device/GpuProgram.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/DynamicVBO.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Lighting/ActiveLights.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightShaderParameters.h"
#include "Runtime/Lighting/SharedLightData.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Renderers/MeshBatching.h"
#include "Runtime/Renderers/MeshDrawing.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/Vesperine/RuntimeShader.h"
#include "Runtime/Shaders/Vesperine/ShaderPass.h"
#include "Runtime/Shaders/Vesperine/SubShader.h"
#include "Runtime/Transfer/BinaryStreamReader.h"
#include "Runtime/Transfer/BinaryStreamWriter.h"
#include "Runtime/Transfer/MemoryCacheReader.h"
#include "Runtime/Transfer/MemoryCacheWriter.h"
#include "Tools/ShaderBlobWriter/ShaderBlobWriter.h"
#include "Tools/SubProgramRecordWriter/SubProgramRecordWriter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <time.h>
#include <vector>

namespace
{
int64_t g_RendererDraws = 0;

double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The frame's processor time over its objects, in microseconds: as the
// benchmark's CPU column, the calling thread's time, which other processes
// on the machine do not stretch.
template <typename Frame> void TimeFrames(benchmark::State& state, int32_t objects, Frame frame)
{
    const double start = ThreadSeconds();
    for (auto _ : state)
        frame();
    const double elapsed = ThreadSeconds() - start;
    state.counters["us_per_object"] = elapsed * 1e6 / (double(state.iterations()) * objects);
}

// Draws one null-geometry triangle per call, as a renderer's one device draw.
class BenchRenderer : public BaseRenderer
{
public:
    explicit BenchRenderer(const Vector3f& position) : BaseRenderer(kRendererDefault)
    {
        m_WorldMatrix.SetTranslate(position);
        m_WorldBounds = AABB{position, {0.5f, 0.5f, 0.5f}};
        m_LocalBounds = AABB{{0, 0, 0}, {0.5f, 0.5f, 0.5f}};
    }
    void Render(int32_t, const ChannelAssigns&) override
    {
        ++g_RendererDraws;
        GetGfxDevice().DrawNullGeometry(0, 3, 1);
    }
    uint32_t GetLayer() const override { return 0; }
    int32_t GetMaterialCount() const override { return 1; }
    PPtr<Orvel::Material> GetMaterial(int32_t) const override { return PPtr<Orvel::Material>(material); }
    void UpdateTransformInfo() override {}

    int32_t material = 0;
};

// The engine's classes, the recording device with stand-in programs, a lit
// shader of a base and an additional-light pass, shaders and materials for
// the sort's items.
struct Scene
{
    Scene()
    {
        RecordingGfxDevice::Options options;
        options.renderer = kGfxRendererOpenGLES3x;
        device = OrvelNew<RecordingGfxDevice>(kMemGfxDevice, options);
        SetGfxDevice(device);
        GetGraphicsCaps().gles.level = 2;
        InstallRecordingProgramMaker();
        const char* programs = "Program \"vp\" { SubProgram \"gles3 \" { GpuProgramIndex 0 } } "
                               "Program \"fp\" { SubProgram \"gles3 \" { GpuProgramIndex 1 } } ";
        const std::string source = std::string("Shader \"Bench/Lit\" { SubShader { ") +
                                   "Pass { Tags { \"LightMode\"=\"ForwardBase\" } " + programs + "} " +
                                   "Pass { Tags { \"LightMode\"=\"ForwardAdd\" } " + programs + "} } }";
        lit = LoadShader(source);
        for (int32_t i = 0; i < 8; ++i)
            shaders.push_back(LoadShader(source));
        for (int32_t i = 0; i < 48; ++i)
            materials.push_back(Orvel::Material::CreateMaterial(shaders[size_t(i % 8)], 0));
        litMaterial = Orvel::Material::CreateMaterial(lit, 0);
    }

    static Shader* LoadShader(const std::string& source) { return LoadStandInShader("Bench/Lit", source); }

    RecordingGfxDevice* device = nullptr;
    Shader* lit = nullptr;
    Orvel::Material* litMaterial = nullptr;
    std::vector<Shader*> shaders;
    std::vector<Orvel::Material*> materials;
};

Scene& GetScene()
{
    static Scene scene;
    return scene;
}

enum Order
{
    kRandom,
    kEqual,
    kSorted,
};

struct SortInput
{
    std::vector<RenderItem> items;
    std::vector<ForwardPassEntry> entries;
};

// A scene-like mix: few queues and shaders, a few dozen materials.
SortInput MakeEntries(size_t n, Order order)
{
    const Scene& scene = GetScene();
    std::mt19937 random(1234);
    SortInput input;
    input.items.resize(n);
    for (size_t i = 0; i < n; ++i)
    {
        RenderItem& item = input.items[i];
        item.queue = 2000;
        item.lightmapIndices = 0xFFFFFFFFu;
        item.sortDistance = -1.0f;
        item.material = scene.materials[0];
        item.shader = scene.shaders[0];
        uint32_t passIndex = 0;
        if (order != kEqual)
        {
            item.queue = int16_t(2000 + random() % 3 * 225);
            item.material = scene.materials[random() % 48];
            item.shader = item.material->GetShader();
            passIndex = random() % 2;
            item.sortDistance = -float(random() % 10000) * 0.37f - 0.1f;
            item.rendererOrder = uint16_t(random() % 1000);
        }
        input.entries.push_back(ForwardPassEntry{
            nullptr, int32_t(i), passIndex | (passIndex == 0 ? ForwardPassEntry::kFirstPass : 0u)});
    }
    if (order == kSorted)
        std::sort(input.entries.begin(), input.entries.end(),
                  ForwardOpaqueEntryLess{input.items.data(), true});
    return input;
}

void Run(benchmark::State& state, bool parallel)
{
    const SortInput input = MakeEntries(size_t(state.range(0)), Order(state.range(1)));
    const std::vector<ForwardPassEntry>& source = input.entries;
    const ForwardOpaqueEntryLess less{input.items.data(), true};
    std::vector<ForwardPassEntry> work(source.size());
    for (auto _ : state)
    {
        std::memcpy(work.data(), source.data(), source.size() * sizeof(ForwardPassEntry));
        if (parallel)
        {
            JobFence done = StartParallelSort(work.data(), work.size(), less);
            SyncFence(done);
        }
        else
        {
            std::sort(work.begin(), work.end(), less);
        }
        benchmark::DoNotOptimize(work.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

void StdSort(benchmark::State& state)
{
    Run(state, false);
}

void ParallelIntroSortJobsOff(benchmark::State& state)
{
    Run(state, true);
}

void ParallelIntroSortJobsOn(benchmark::State& state)
{
    CreateJobQueue();
    state.counters["workers"] = GetJobQueueThreadCount();
    Run(state, true);
    DestroyJobQueue();
}

void Sizes(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"n", "order"});
    for (int64_t order : {kRandom, kEqual, kSorted})
        for (int64_t n : {1000, 10000, 100000})
            b->Args({n, order});
    b->Unit(benchmark::kMicrosecond);
}
} // namespace

BENCHMARK(StdSort)->Apply(Sizes);
BENCHMARK(ParallelIntroSortJobsOff)->Apply(Sizes);
BENCHMARK(ParallelIntroSortJobsOn)->Apply(Sizes)->UseRealTime();

// The batch renderer's cost on a run: 1,000 batchable mesh nodes (quads of
// 4 vertices, one per node, each under its own matrix) added one by one and
// flushed as one run (collected into an array kept between frames, as the
// forward loop keeps its own), against one call of the nodes' batch draw with the
// same entries prepared beforehand, on the recording device without a log
// (dynamic batching: one draw of all the quads). Both include the frame's
// begin and end; "draws" is the frame's draw count.
namespace
{
constexpr int32_t kBatchNodes = 1000;

struct BatchRun
{
    BatchRun() : device(RecordingGfxDevice::Options{})
    {
        SetGfxDevice(&device);
        channels.Bind(0, 0);
        for (int32_t n = 0; n < kBatchNodes; ++n)
        {
            meshes.push_back(std::make_unique<Mesh>());
            const Vector3f corners[] = {Vector3f(-0.1f, -0.1f, 0), Vector3f(-0.1f, 0.1f, 0),
                                        Vector3f(0.1f, 0.1f, 0), Vector3f(0.1f, -0.1f, 0)};
            const uint32_t indices[] = {0, 1, 2, 0, 2, 3};
            meshes.back()->SetVertices(corners, 4);
            meshes.back()->SetTriangles(indices, 6, 0);
            meshes.back()->CreateMesh();

            RenderNode node;
            node.rendererType = kRendererMesh;
            node.worldMatrix.SetTranslate(Vector3f(float(n % 40) * 0.05f, float(n / 40) * 0.05f, 1.0f));
            node.flags = kRenderNodeCanBatch;
            node.draw = &DrawMeshNodeCallback;
            node.batchDraw = &DrawMeshNodesBatched;
            node.rendererDataOffset = queue.AllocateData(sizeof(MeshRenderNodeData));
            MeshRenderNodeData data;
            data.mesh = meshes.back().get();
            std::memcpy(queue.GetData(node.rendererDataOffset), &data, sizeof(data));
            BatchInstance item;
            item.matrix = node.worldMatrix;
            item.nodeIndex = queue.AddRenderNode(node);
            items.push_back(item);
        }
    }
    ~BatchRun()
    {
        queue.Cleanup();
        meshes.clear();
        SetGfxDevice(nullptr);
    }

    template <typename Draw> void Frame(Draw draw)
    {
        device.BeginFrame();
        const int32_t before = device.GetFrameStats().GetDrawCalls().calls;
        draw();
        draws = device.GetFrameStats().GetDrawCalls().calls - before;
        device.EndFrame();
    }

    RecordingGfxDevice device;
    ChannelAssigns channels;
    std::vector<std::unique_ptr<Mesh>> meshes;
    RenderNodeQueue queue;
    std::vector<BatchInstance> items;
    dynamic_array<BatchInstance> batchStorage{kMemDynamicArray}; // kept between frames, as a render loop does
    int32_t draws = 0;
};

void BatchRendererRun(benchmark::State& state)
{
    BatchRun run;
    const BatchPass pass{nullptr, &run.channels, BatchPass::kCanBatch};
    for (auto _ : state)
        run.Frame(
            [&]
            {
                BatchRenderer batch(&run.queue, run.batchStorage);
                for (uint32_t n = 0; n < uint32_t(kBatchNodes); ++n)
                    batch.Add(n, 0, pass);
                batch.Flush();
            });
    state.counters["draws"] = run.draws;
}

void DirectRenderMultiple(benchmark::State& state)
{
    BatchRun run;
    for (auto _ : state)
        run.Frame(
            [&] {
                DrawMeshNodesBatched(run.queue, run.items.data(), uint32_t(run.items.size()), run.channels,
                                     true);
            });
    state.counters["draws"] = run.draws;
}
} // namespace

BENCHMARK(BatchRendererRun)->Unit(benchmark::kMicrosecond);
BENCHMARK(DirectRenderMultiple)->Unit(benchmark::kMicrosecond);

namespace
{
constexpr int32_t kFrameObjects = 1000;
constexpr int32_t kFrameLights = 8;
constexpr int32_t kLightsPerObject = 4;

// One camera's culled frame: the objects in a grid in front of it, each
// listing four of the eight point lights, most important first; one pixel
// light per object.
struct LitFrame
{
    LitFrame()
    {
        Scene& scene = GetScene();
        SetGfxDevice(scene.device);
        quality = static_cast<QualitySettings*>(
            Object::Produce(QualitySettings::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        quality->Reset();
        quality->m_QualitySettings[size_t(quality->m_CurrentQuality)].pixelLightCount = 1;
        GetManagerTable().SetManager(kQualitySettingsSlot, quality);
        camera =
            static_cast<Camera*>(Object::Produce(Camera::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        for (int32_t l = 0; l < kFrameLights; ++l)
        {
            const Vector3f position(float(l % 4) * 8.0f - 12.0f, float(l / 4) * 8.0f - 4.0f, 20.0f);
            AddBenchPointLight(output, position);
        }
        output.activeLights.visiblePointCount = kFrameLights;
        output.nodes.reserve(kFrameObjects);
        output.lightLists.offsets.push_back(0);
        for (int32_t n = 0; n < kFrameObjects; ++n)
        {
            renderers.push_back(std::make_unique<BenchRenderer>(
                Vector3f(float(n % 40) - 20.0f, float(n / 40) - 12.0f, 30.0f + float(n % 7))));
            renderers.back()->material = scene.litMaterial->GetInstanceID();
            CulledRenderer& node = *output.nodes.emplace_back();
            node = CulledRenderer();
            node.renderer = renderers.back().get();
            node.worldMatrix = renderers.back()->GetWorldMatrix();
            node.worldBounds = renderers.back()->GetWorldBounds();
            for (int32_t k = 0; k < kLightsPerObject; ++k)
                output.lightLists.entries.push_back({(n + k) % kFrameLights, float(kLightsPerObject - k)});
            output.lightLists.offsets.push_back(int32_t(output.lightLists.entries.size()));
        }
        output.renderingPath = kRenderPathForward;
    }
    ~LitFrame()
    {
        camera->GetRenderLoop().cullingOutput = nullptr;
        DestroyObjectInstance(camera);
        GetManagerTable().SetManager(kQualitySettingsSlot, nullptr);
        DestroyObjectInstance(quality);
    }

    QualitySettings* quality = nullptr;
    Camera* camera = nullptr;
    CameraCullingOutput output;
    std::vector<std::unique_ptr<BenchRenderer>> renderers;
};

void ForwardFrame(benchmark::State& state)
{
    LitFrame frame;
    RenderLoopState& loop = frame.camera->GetRenderLoop();
    RecordingGfxDevice& device = *GetScene().device;
    int64_t draws = 0;
    TimeFrames(state, kFrameObjects,
               [&]
               {
                   device.BeginFrame();
                   const int64_t before = g_RendererDraws;
                   loop.Setup(false, false);
                   loop.cullingOutput = &frame.output;
                   BuildRenderItems(loop, frame.output, nullptr, -1);
                   RenderForwardObjects(loop, loop.opaqueItems, true, false, frame.output.activeLights, false,
                                        0);
                   draws = g_RendererDraws - before;
                   device.EndFrame();
               });
    state.counters["draws"] = double(draws);
}

// The same pass applications, scissors and draws, everything ready.
void RawFrame(benchmark::State& state)
{
    LitFrame frame;
    Scene& scene = GetScene();
    RecordingGfxDevice& device = *scene.device;
    ShaderPassContext& context = GetGlobalPassContext();
    const Vesperine::SubShader& subShader = scene.lit->GetRuntimeShader()->GetSubShader(0);
    Vesperine::Pass* base = subShader.GetPass(0);
    Vesperine::Pass* add = subShader.GetPass(1);
    GfxRect scissor;
    scissor.width = 16;
    scissor.height = 16;
    int64_t draws = 0;
    TimeFrames(state, kFrameObjects,
               [&]
               {
                   device.BeginFrame();
                   const int64_t before = g_RendererDraws;
                   for (const CulledRenderer& node : frame.output.nodes)
                   {
                       if (const ChannelAssigns* channels =
                               scene.litMaterial->SetPassWithShader(base, context, scene.lit, 0))
                       {
                           SetupObjectMatrix(node.worldMatrix, node.transformType);
                           node.renderer->Render(0, *channels);
                       }
                       device.SetScissorRect(scissor);
                       if (const ChannelAssigns* channels =
                               scene.litMaterial->SetPassWithShader(add, context, scene.lit, 1))
                       {
                           SetupObjectMatrix(node.worldMatrix, node.transformType);
                           node.renderer->Render(0, *channels);
                       }
                       device.DisableScissor();
                   }
                   draws = g_RendererDraws - before;
                   device.EndFrame();
               });
    state.counters["draws"] = double(draws);
}
} // namespace

BENCHMARK(ForwardFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(RawFrame)->Unit(benchmark::kMicrosecond);

// The CPU frame of a camera over 1,000 and 10,000 lit cubes (24 vertices,
// one material of a forward base and an additional-light pass, one
// directional light), on the recording device with no log at 64 x 64, with
// and without dynamic batching, no job queue (everything on the calling
// thread): culling, the render loop and the draws. Peer: a plain loop over
// the same cubes' matrices and draw records (one pass set once, then per
// cube its matrix and its draw), the floor a frame's per-object cost is
// measured against. "us_per_object" is the frame's time over its cubes.
namespace
{
constexpr int32_t kCubeTargetSize = 64;

Mesh* MakeCubeMesh()
{
    auto* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    std::vector<Vector3f> positions, normals;
    std::vector<uint32_t> indices;
    for (int32_t axis = 0; axis < 3; ++axis)
        for (float side : {-1.0f, 1.0f})
        {
            Vector3f normal, u, v;
            normal[axis] = side;
            u[(axis + 1) % 3] = 1.0f;
            v[(axis + 2) % 3] = side;
            const uint32_t first = uint32_t(positions.size());
            for (const auto& [a, b] : {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}})
            {
                positions.push_back((normal + u * a + v * b) * 0.5f);
                normals.push_back(normal);
            }
            for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u})
                indices.push_back(first + k);
        }
    mesh->SetVertices(positions.data(), uint32_t(positions.size()));
    mesh->SetNormals(normals.data(), uint32_t(normals.size()));
    mesh->SetTriangles(indices.data(), uint32_t(indices.size()), 0);
    mesh->CreateMesh();
    return mesh;
}

// The cubes in a square grid in front of a camera at the origin looking
// along +z, every one inside its frustum; a directional light.
struct CubesScene
{
    explicit CubesScene(int32_t count)
    {
        RecordingGfxDevice::Options options;
        options.renderer = kGfxRendererOpenGLES3x;
        options.width = kCubeTargetSize;
        options.height = kCubeTargetSize;
        device = OrvelNew<RecordingGfxDevice>(kMemGfxDevice, options);
        device->Init(2);
        SetGfxDevice(device);
        GetGraphicsCaps().gles.level = 2;
        InstallRecordingProgramMaker();
        build = static_cast<BuildSettings*>(
            Object::Produce(BuildSettings::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        GetManagerTable().SetManager(kBuildSettingsSlot, build);
        mesh = MakeCubeMesh();
        material = Orvel::Material::CreateMaterial(GetScene().lit, 0);
        const int32_t side = int32_t(std::ceil(std::sqrt(double(count))));
        const float spacing = 40.0f / float(side);
        for (int32_t n = 0; n < count; ++n)
        {
            Orvel::GameObject* cube = CreateGameObject("Cube", {"Transform", "MeshFilter", "MeshRenderer"});
            const Vector3f position((float(n % side) + 0.5f) * spacing - 20.0f,
                                    (float(n / side) + 0.5f) * spacing - 20.0f, 40.0f);
            cube->GetTransform()->SetPosition(position);
            cube->GetTransform()->SetLocalScale(Vector3f(spacing, spacing, spacing) * 0.5f);
            static_cast<MeshFilter*>(cube->FindComponentOfClass(MeshFilter::kClassID))->SetMesh(mesh);
            auto* renderer = static_cast<MeshRenderer*>(cube->FindComponentOfClass(MeshRenderer::kClassID));
            renderer->SetMaterialCount(1);
            renderer->SetMaterial(PPtr<Orvel::Material>(material->GetInstanceID()), 0);
            renderers.push_back(renderer);
        }
        Orvel::GameObject* sun = CreateGameObject("Sun", {"Transform", "Light"});
        static_cast<Light*>(sun->FindComponentOfClass(Light::kClassID))->GetWritableLightData().m_Type =
            kLightDirectional;
        Orvel::GameObject* eye = CreateGameObject("Eye", {"Transform", "Camera"});
        camera = static_cast<Camera*>(eye->FindComponentOfClass(Camera::kClassID));
        RenderSurfaceBase* color = device->GetBackBufferColorSurface();
        RenderTexture* owner = nullptr;
        camera->SetTargetBuffers(1, &color, device->GetBackBufferDepthSurface(), &owner);
        camera->SetFar(100.0f);
        Renderer::FlushPendingRegistrations(true);
        gameObjects = {sun, eye};
    }
    ~CubesScene()
    {
        for (MeshRenderer* renderer : renderers)
            DestroyObjectImmediate(renderer->GetGameObject(), true);
        for (Orvel::GameObject* gameObject : gameObjects)
            DestroyObjectImmediate(gameObject, true);
        DestroyObjectInstance(material);
        DestroyObjectInstance(mesh);
        GetManagerTable().SetManager(kBuildSettingsSlot, nullptr);
        DestroyObjectInstance(build);
        SetGfxDevice(GetScene().device);
        OrvelDelete(device, kMemGfxDevice);
    }

    void Frame()
    {
        device->BeginFrame();
        CameraCullingOutput results;
        camera->CullForRender(results);
        camera->Render(results, kRenderSetTargetAndViewport);
        results.Destroy();
        device->EndFrame();
        // As the player's frame ends: the dynamic buffers are written from the start again.
        device->ResetDynamicVBOFrame(0);
        DynamicVBO::NextFrame();
    }

    RecordingGfxDevice* device = nullptr;
    BuildSettings* build = nullptr;
    Mesh* mesh = nullptr;
    Orvel::Material* material = nullptr;
    std::vector<MeshRenderer*> renderers;
    std::vector<Orvel::GameObject*> gameObjects;
    Camera* camera = nullptr;
};

void LitCubesFrame(benchmark::State& state)
{
    const int32_t count = int32_t(state.range(0));
    CubesScene scene(count);
    scene.build->enableDynamicBatching = state.range(1) != 0;
    const int32_t before = scene.device->GetFrameStats().GetDrawCalls().calls;
    scene.Frame();
    state.counters["draws"] = scene.device->GetFrameStats().GetDrawCalls().calls - before;
    TimeFrames(state, count, [&] { scene.Frame(); });
}

// Per cube its matrix and its draw, the pass set once per frame.
void LitCubesPlainLoop(benchmark::State& state)
{
    const int32_t count = int32_t(state.range(0));
    CubesScene scene(count);
    ShaderPassContext& context = GetGlobalPassContext();
    Vesperine::Pass* pass = GetScene().lit->GetRuntimeShader()->GetSubShader(0).GetPass(0);
    struct DrawRecord
    {
        Matrix4x4f matrix;
        MeshBuffers buffers;
    };
    std::vector<DrawRecord> records;
    const ChannelAssigns* channels = scene.material->SetPassWithShader(pass, context, GetScene().lit, 0);
    for (MeshRenderer* renderer : scene.renderers)
    {
        renderer->RefreshTransformInfoIfDirty();
        DrawRecord& record = records.emplace_back();
        record.matrix = renderer->GetWorldMatrix();
        scene.mesh->GetMeshBuffers(record.buffers, channels->GetTargetMask(), nullptr);
    }
    const DrawBuffersRange range = scene.mesh->GetSubMesh(0).range;
    GfxDevice& device = *scene.device;
    TimeFrames(state, count,
               [&]
               {
                   device.BeginFrame();
                   const ChannelAssigns* frameChannels =
                       scene.material->SetPassWithShader(pass, context, GetScene().lit, 0);
                   for (const DrawRecord& record : records)
                   {
                       SetupObjectMatrix(record.matrix, 0);
                       device.DrawBuffers(record.buffers.indexBuffer, record.buffers.streams,
                                          record.buffers.streamCount, &range, 1, record.buffers.declaration,
                                          frameChannels);
                   }
                   device.EndFrame();
               });
}
} // namespace

BENCHMARK(LitCubesFrame)
    ->ArgNames({"cubes", "batching"})
    ->ArgsProduct({{1000, 10000}, {1, 0}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(LitCubesPlainLoop)->ArgName("cubes")->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

[[maybe_unused]] static const bool s_Main =
    benchmark_files::SetMain(__FILE__, &RunBenchmarksWithEngineClasses);
