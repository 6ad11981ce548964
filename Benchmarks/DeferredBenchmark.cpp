// A frame of 1,000 opaque objects lit by four of eight point lights each
// (all per pixel), one camera drawing into a 256 x 256 target, on the
// recording device with no log: items, sort and the drawing of forward
// rendering (a base and three additional passes per object) against deferred
// shading (G-buffer, lights, final pass) and the light pre-pass (normals,
// light buffer, final pass) of the same scene in the same run. Each frame
// releases its temporary textures as the render loop does.
//
// Light set-up: 100 visible point lights drawn by the deferred lighting pass
// (per light: values, stencil marking of its volume, its draw) against
// forward's additional passes for the same 100 lights on one object (per
// light: its values, scissor and pass). The light volume meshes are not in
// this program's built-in resources, so volume draws issue no device draw
// (quads do); the set-up around them is what is timed.
//
// The deferred paths are reached as the tests reach them: the capabilities
// are set before the first shader loads (see DeferredCapsOverride.h).
#include "Benchmarks/Support/BenchmarkEngineClassesMain.h"
#include "Benchmarks/Support/BenchmarkFiles.h"
#include "Benchmarks/Support/BenchmarkLights.h"
#include "Benchmarks/Support/BenchmarkShaders.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/BaseRenderer.h"
#include "Runtime/Camera/Culling/CameraCullingOutput.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderLoops/DeferredLights.h"
#include "Runtime/Camera/RenderLoops/DeferredShading.h"
#include "Runtime/Camera/RenderLoops/ForwardRendering.h"
#include "Runtime/Camera/RenderLoops/LightPrePass.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/RenderBufferManager.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Lighting/ActiveLights.h"
#include "Runtime/Lighting/SharedLightData.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Transfer/BinaryStreamReader.h"
#include "Runtime/Transfer/BinaryStreamWriter.h"
#include "Runtime/Transfer/MemoryCacheReader.h"
#include "Runtime/Transfer/MemoryCacheWriter.h"
#include "Tools/ShaderBlobWriter/ShaderBlobWriter.h"
#include "Tools/SubProgramRecordWriter/SubProgramRecordWriter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int32_t kTargetSize = 256;

Shader* LoadShader(const char* name, const std::vector<std::string>& lightModes)
{
    const char* programs = "Program \"vp\" { SubProgram \"gles3 \" { GpuProgramIndex 0 } } "
                           "Program \"fp\" { SubProgram \"gles3 \" { GpuProgramIndex 1 } } ";
    std::string source = std::string("Shader \"") + name + "\" { SubShader { ";
    for (const std::string& mode : lightModes)
    {
        source += "Pass { ";
        if (!mode.empty())
            source += "Tags { \"LightMode\"=\"" + mode + "\" } ";
        source += std::string(programs) + "} ";
    }
    source += "} }";
    return LoadStandInShader(name, source);
}

int32_t g_RendererDraws = 0;

// Draws one null-geometry triangle per call, as a renderer's one device draw.
class BenchRenderer : public BaseRenderer
{
public:
    BenchRenderer(const Vector3f& position, int32_t materialID) : BaseRenderer(kRendererDefault)
    {
        m_WorldMatrix.SetTranslate(position);
        m_WorldBounds = AABB{position, {0.5f, 0.5f, 0.5f}};
        m_LocalBounds = AABB{{0, 0, 0}, {0.5f, 0.5f, 0.5f}};
        m_Material = materialID;
    }
    void Render(int32_t, const ChannelAssigns&) override
    {
        ++g_RendererDraws;
        GetGfxDevice().DrawNullGeometry(0, 3, 1);
    }
    uint32_t GetLayer() const override { return 0; }
    int32_t GetMaterialCount() const override { return 1; }
    PPtr<Orvel::Material> GetMaterial(int32_t) const override { return PPtr<Orvel::Material>(m_Material); }
    void UpdateTransformInfo() override {}

private:
    int32_t m_Material = 0;
};

// The device with the deferred capabilities, stand-in programs and a pool;
// graphics settings naming the deferred and pre-pass light shaders; a lit
// shader with passes for all three paths; a current camera drawing into a
// target texture. Made once and kept for the run.
struct Scene
{
    Scene()
    {
        RecordingGfxDevice::Options options;
        options.renderer = kGfxRendererOpenGLES3x;
        options.width = kTargetSize;
        options.height = kTargetSize;
        device = OrvelNew<RecordingGfxDevice>(kMemGfxDevice, options);
        SetGfxDevice(device);
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.gles.level = 2;
        caps.hasRenderTextures = true;
        caps.npotRenderTextureSupport = 2;
        caps.maxRenderTextureSize = 4096;
        caps.hasDepthTextures = true;
        caps.hasDeferredShading = true;
        caps.hasLightPrePass = true;
        caps.hasDeferredHDR = true;
        std::fill(std::begin(caps.supportsRenderTextureFormat), std::end(caps.supportsRenderTextureFormat),
                  true);
        InstallRecordingProgramMaker();
        CreateRenderSurfaceMap();
        CreateRenderBufferManager();

        lit =
            LoadShader("Bench/Lit", {"ForwardBase", "ForwardAdd", "Deferred", "PrePassBase", "PrePassFinal"});
        litMaterial = Orvel::Material::CreateMaterial(lit, 0);
        settings = static_cast<GraphicsSettings*>(
            Object::Produce(GraphicsSettings::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        GetManagerTable().SetManager(kGraphicsSettingsSlot, settings);
        settings->GetBuiltinShaderSettings(GraphicsSettings::kDeferredShading).m_Shader =
            PPtr<Shader>(LoadShader("Bench/DeferredShading", {"", ""})->GetInstanceID());
        settings->GetBuiltinShaderSettings(GraphicsSettings::kLegacyDeferredLighting).m_Shader =
            PPtr<Shader>(LoadShader("Bench/PrePassLight", {"", ""})->GetInstanceID());

        quality = static_cast<QualitySettings*>(
            Object::Produce(QualitySettings::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        quality->Reset();
        GetManagerTable().SetManager(kQualitySettingsSlot, quality);

        target = static_cast<RenderTexture*>(
            Object::Produce(RenderTexture::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        target->SetWidth(kTargetSize);
        target->SetHeight(kTargetSize);
        target->SetDepthFormat(2);
        target->Create();
        camera =
            static_cast<Camera*>(Object::Produce(Camera::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        camera->Reset();
        camera->SetTargetTexture(target);
        GetRenderManager()->SetCurrentCamera(camera);
    }

    void SetPixelLights(int32_t count)
    {
        quality->m_QualitySettings[size_t(quality->m_CurrentQuality)].pixelLightCount = count;
    }

    RecordingGfxDevice* device = nullptr;
    Shader* lit = nullptr;
    Orvel::Material* litMaterial = nullptr;
    GraphicsSettings* settings = nullptr;
    QualitySettings* quality = nullptr;
    RenderTexture* target = nullptr;
    Camera* camera = nullptr;
};

Scene& GetScene()
{
    static Scene scene;
    return scene;
}

// One culled frame: objects in a grid in front of the camera, each listing
// lightsPerObject of the lights, most important first.
struct LitFrame
{
    LitFrame(int32_t objects, int32_t lights, int32_t lightsPerObject)
    {
        Scene& scene = GetScene();
        for (int32_t l = 0; l < lights; ++l)
        {
            const Vector3f position(float(l % 4) * 8.0f - 12.0f, float(l / 4 % 4) * 8.0f - 12.0f,
                                    20.0f + float(l / 16));
            AddBenchPointLight(output, position);
        }
        output.activeLights.visiblePointCount = lights;
        output.nodes.reserve(size_t(objects));
        output.lightLists.offsets.push_back(0);
        for (int32_t n = 0; n < objects; ++n)
        {
            renderers.push_back(std::make_unique<BenchRenderer>(
                Vector3f(float(n % 40) - 20.0f, float(n / 40) - 12.0f, 30.0f + float(n % 7)),
                scene.litMaterial->GetInstanceID()));
            CulledRenderer& node = *output.nodes.emplace_back();
            node = CulledRenderer();
            node.renderer = renderers.back().get();
            node.worldMatrix = renderers.back()->GetWorldMatrix();
            node.worldBounds = renderers.back()->GetWorldBounds();
            for (int32_t k = 0; k < lightsPerObject; ++k)
                output.lightLists.entries.push_back({(n + k) % lights, float(lightsPerObject - k)});
            output.lightLists.offsets.push_back(int32_t(output.lightLists.entries.size()));
        }
        scene.SetPixelLights(lightsPerObject);
    }
    ~LitFrame() { GetScene().camera->GetRenderLoop().cullingOutput = nullptr; }

    // Culling's hand-over to the render loop: the frame's items.
    RenderLoopState& Build()
    {
        RenderLoopState& loop = GetScene().camera->GetRenderLoop();
        loop.Setup(false, false);
        loop.cullingOutput = &output;
        BuildRenderItems(loop, output, nullptr, -1);
        return loop;
    }

    CameraCullingOutput output;
    std::vector<std::unique_ptr<BenchRenderer>> renderers;
};

constexpr int32_t kFrameObjects = 1000;
constexpr int32_t kFrameLights = 8;
constexpr int32_t kLightsPerObject = 4;

template <typename Path> void RunFrames(benchmark::State& state, LitFrame& frame, Path path)
{
    RecordingGfxDevice& device = *GetScene().device;
    int32_t draws = 0;
    for (auto _ : state)
    {
        device.BeginFrame();
        const int32_t before = g_RendererDraws;
        RenderLoopState& loop = frame.Build();
        path(loop);
        loop.ReleaseTempTextures();
        draws = g_RendererDraws - before;
        device.EndFrame();
    }
    state.counters["object_draws"] = double(draws);
}

void ForwardFrame(benchmark::State& state)
{
    LitFrame frame(kFrameObjects, kFrameLights, kLightsPerObject);
    RunFrames(
        state, frame,
        [&](RenderLoopState& loop)
        { RenderForwardObjects(loop, loop.opaqueItems, true, false, frame.output.activeLights, false, 0); });
}

// One frame of a rendering path that hands back what it could not draw.
template <typename Path> void PathFrame(benchmark::State& state, Path path, const char* failure)
{
    LitFrame frame(kFrameObjects, kFrameLights, kLightsPerObject);
    RenderItemList leftovers(kMemDynamicArray);
    bool drawn = true;
    RunFrames(state, frame,
              [&](RenderLoopState& loop)
              {
                  leftovers.resize_uninitialized(0);
                  RenderTexture* depth = nullptr;
                  RenderTexture* depthNormals = nullptr;
                  bool depthDone = false;
                  drawn &= path(loop, loop.opaqueItems, leftovers, depth, depthNormals,
                                frame.output.activeLights, depthDone) == DeferredResult::kDrawn;
              });
    if (!drawn || !leftovers.empty())
        state.SkipWithError(failure);
}

void DeferredFrame(benchmark::State& state)
{
    PathFrame(state, &RenderDeferredShading, "the deferred path did not draw every object");
}

void LightPrePassFrame(benchmark::State& state)
{
    PathFrame(state, &RenderLightPrePass, "the pre-pass did not draw every object");
}

constexpr int32_t kSetupLights = 100;

void SetPerLight(benchmark::State& state)
{
    state.counters["us_per_light"] =
        benchmark::Counter(double(state.iterations()) * kSetupLights * 1e-6,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void DeferredLightSetup(benchmark::State& state)
{
    LitFrame frame(0, kSetupLights, 0);
    Scene& scene = GetScene();
    RenderLoopState& loop = frame.Build();
    Orvel::Material* material = GetDeferredShadingMaterial();
    RenderBufferManager& pool = *GetRenderBufferManager();
    RenderTexture* lightBuffer = pool.GetTempBuffer(0, 0, 0, 0, 0, 1, 1);
    const LightLayerStencilMap layers = LightLayerStencilMap::Build(frame.output.activeLights);
    const LightBlend blend = DeferredLightBlend(false);
    DeferredLightPass pass;
    pass.blend = &blend;
    for (auto _ : state)
    {
        scene.device->BeginFrame();
        RenderDeferredLights(loop, frame.output.activeLights, lightBuffer, *material, layers, pass);
        scene.device->EndFrame();
    }
    pool.ReleaseTempBuffer(lightBuffer);
    SetPerLight(state);
}

void ForwardAdditionalLights(benchmark::State& state)
{
    LitFrame frame(1, kSetupLights, kSetupLights);
    RunFrames(
        state, frame,
        [&](RenderLoopState& loop)
        { RenderForwardObjects(loop, loop.opaqueItems, true, false, frame.output.activeLights, false, 0); });
    SetPerLight(state);
}
} // namespace

BENCHMARK(ForwardFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(DeferredFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(LightPrePassFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(DeferredLightSetup)->Unit(benchmark::kMicrosecond);
BENCHMARK(ForwardAdditionalLights)->Unit(benchmark::kMicrosecond);

[[maybe_unused]] static const bool s_Main =
    benchmark_files::SetMain(__FILE__, &RunBenchmarksWithEngineClasses);
