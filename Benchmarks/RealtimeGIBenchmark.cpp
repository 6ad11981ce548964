// Real-time GI: the lighting kit's update, light updates and loading GI data.
#include "Benchmarks/Support/BenchmarkFiles.h"

// ---- Loading a system's GI data files -------------------------------------
// The data store's loads of one system's six files (readers, the kit stream
// over the engine's files, records and buffers) against reading the same
// bytes whole with FileAccessor alone.
#include "Platform/LightingKitLinux/Precompute.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/GI/Enlighten/GIDataFiles.h"
#include "Runtime/GI/Enlighten/GIDataStore.h"
#include "Tools/OrvelBuild/GIDataWriter.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace
{
struct GIDataFolder
{
    ~GIDataFolder()
    {
        std::error_code code;
        if (!m_Folder.empty())
            std::filesystem::remove_all(m_Folder, code);
    }

    std::string m_Folder;
    Hash128 m_System;
    bool m_Ready = false;
};

// A floor of side x side output texels ((side / 2)² points), precomputed once a side.
bool MakeSystemFiles(GIDataFolder& made, int32_t side)
{
    InitializeFileSystem();
    char folder[] = "/tmp/orvel-bench-gi-XXXXXX";
    if (mkdtemp(folder) == nullptr)
        return false;
    made.m_Folder = folder;
    for (int i = 0; i < 16; ++i)
        made.m_System.bytes[i] = uint8_t(0x30 + i);
    lkit::PrecomputeInstance floor;
    floor.m_InstanceHash = lkit::GeoGuid{1, 2};
    floor.m_Positions = {0, 0, 0, 4, 0, 0, 4, 0, 4, 0, 0, 4};
    floor.m_Normals = {0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0};
    floor.m_UVs = {0, 0, 1, 0, 1, 1, 0, 1};
    floor.m_Indices = {0, 2, 1, 0, 3, 2};
    lkit::PrecomputeScene scene;
    scene.m_Systems.resize(1);
    std::memcpy(&scene.m_Systems[0].m_SystemGuid, made.m_System.bytes, 16);
    scene.m_Systems[0].m_OutputWidth = side;
    scene.m_Systems[0].m_OutputHeight = side;
    scene.m_Systems[0].m_Instances.push_back(floor);
    std::vector<lkit::PrecomputedSystem> systems;
    std::vector<lkit::PrecomputedProbeSet> probeSets;
    std::string error;
    made.m_Ready = lkit::Precompute(scene, systems, probeSets, error) &&
                   WriteGISystemFiles(made.m_Folder, made.m_System, systems[0], error);
    lkit::FreePrecomputed(systems, probeSets);
    return made.m_Ready;
}

const GIDataFolder& SystemFiles(int32_t side)
{
    static std::map<int32_t, GIDataFolder> folders;
    auto [found, added] = folders.try_emplace(side);
    if (added)
        MakeSystemFiles(found->second, side);
    return found->second;
}

void GILoadSystemFiles(benchmark::State& state)
{
    const GIDataFolder& data = SystemFiles(int32_t(state.range(0)));
    if (!data.m_Ready)
        return state.SkipWithError("the GI data files could not be made");
    for (auto _ : state)
    {
        GIDataStore store;
        const bool loaded = store.LoadSystemInputWorkspace(data.m_Folder, data.m_System) &&
                            store.LoadSystemVisibility(data.m_Folder, data.m_System) &&
                            store.LoadSystemCore(data.m_Folder, data.m_System) &&
                            store.LoadSystemMaterialData(data.m_Folder, data.m_System);
        if (!loaded)
            return state.SkipWithError("loading failed");
        benchmark::DoNotOptimize(store.FindSystem(data.m_System));
    }
}

void GIReadSystemFilesWithFileAccessor(benchmark::State& state)
{
    const GIDataFolder& data = SystemFiles(int32_t(state.range(0)));
    if (!data.m_Ready)
        return state.SkipWithError("the GI data files could not be made");
    const char* const extensions[] = {"iws.neo", "vis", "rsc.neo", "rgb", "ecm", "caw"};
    int64_t bytes = 0;
    for (auto _ : state)
    {
        for (const char* extension : extensions)
        {
            const String path =
                ResolveGIDataPath(data.m_Folder, GetGIDataFileName(data.m_System, extension).view());
            FileAccessor file;
            if (!file.OpenPath(path.c_str(), 0, 3))
                return state.SkipWithError("open failed");
            std::vector<uint8_t> buffer(file.GetFileLength());
            uint64_t got = 0;
            file.Read(buffer.size(), buffer.data(), &got);
            bytes += int64_t(got);
            benchmark::DoNotOptimize(buffer.data());
        }
    }
    state.SetBytesProcessed(bytes);
}
} // namespace

// Output sides 32 and 64: 256 and 1,024 points.
BENCHMARK(GILoadSystemFiles)->Arg(32)->Arg(64)->Unit(benchmark::kMicrosecond);
BENCHMARK(GIReadSystemFilesWithFileAccessor)->Arg(32)->Arg(64)->Unit(benchmark::kMicrosecond);
// ---- end of loading a system's GI data files -------------------------------

// ---- The kit's update ------------------------------------------------------
// One kit update of a 4,096-point system (256 form factors a point, a
// 128 x 128 lightmap of 16 gathers a texel) against a plain loop over the
// same rows and gathers on one thread; then the threaded manager on 1, 2
// and 4 workers, for the speed-up.
#include "Platform/LightingKitLinux/BlockLayout.h"
#include "Platform/LightingKitLinux/SolveState.h"
#include "Platform/LightingKitLinux/UpdateManager.h"
#include "Tests/Platform/LightingKitLinux/KitTestScenes.h"
#include "Tests/Platform/LightingKitLinux/KitTestThreadGroup.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr int32_t kGrid = 64; // 64 x 64 = 4,096 points
constexpr int32_t kFactorsPerPoint = 256;
constexpr int32_t kOutputSide = 128;

lkit::SystemContents MakeDenseSystem()
{
    lkit::SystemContents contents;
    contents.m_SystemGuid = lkit::GeoGuid{0x61, 0x62};
    contents.m_OutputWidth = kOutputSide;
    contents.m_OutputHeight = kOutputSide;
    const int32_t points = kGrid * kGrid;
    for (int32_t i = 0; i < points; ++i)
    {
        lkit::InputPoint point;
        point.m_Position = lkit::Float4{float(i % kGrid), 0.0f, float(i / kGrid), 1.0f / float(points)};
        point.m_Normal = lkit::Float4{0, 1, 0, 0};
        point.m_Albedo[0] = point.m_Albedo[1] = point.m_Albedo[2] = 0.5f;
        contents.m_Points.push_back(point);
        lkit::PointRow row;
        row.m_FirstFactor = uint32_t(contents.m_Factors.size());
        row.m_FactorCount = kFactorsPerPoint;
        row.m_SkyTransfer[0] = 0.1f;
        contents.m_Rows.push_back(row);
        for (int32_t k = 0; k < kFactorsPerPoint; ++k)
            contents.m_Factors.push_back(
                lkit::FormFactor{uint32_t((i * 7919 + k * 104729) % points), 0.9f / float(kFactorsPerPoint)});
    }
    contents.m_Gathers.resize(size_t(kOutputSide) * kOutputSide * lkit::kTexelGatherCount);
    for (int32_t y = 0; y < kOutputSide; ++y)
        for (int32_t x = 0; x < kOutputSide; ++x)
            for (int32_t k = 0; k < 4; ++k)
            {
                const int32_t px = std::min(kGrid - 1, x / 2 + (k & 1));
                const int32_t py = std::min(kGrid - 1, y / 2 + (k >> 1));
                contents
                    .m_Gathers[(size_t(y) * kOutputSide + size_t(x)) * lkit::kTexelGatherCount + size_t(k)] =
                    lkit::TexelGather{uint32_t(py * kGrid + px), 0.25f};
            }
    return contents;
}

struct DenseSystem
{
    DenseSystem()
    {
        contents = MakeDenseSystem();
        lkit::MakeSystemRecords(contents, workspace, core, material, visibility);
        sky.assign(8 * 8 * 6 * 4, 1.0f);
    }
    // Registers the system under the uniform sky.
    void AddTo(lkit::CpuUpdateManager& manager)
    {
        lkit::BaseSystem* added = manager.AllocateSystem(core, workspace, visibility.data(), 1);
        manager.EnqueueAddSystem(added);
        manager.EnqueueUpdateEnvironment(lkit::UpdateEnvironmentInfo{lkit::GeoGuid{0, 8}, sky.data(), 8});
        manager.EnqueueSetSystemEnvironment(added->GetGuid(), lkit::GeoGuid{0, 8});
        manager.FlushAndWait();
    }
    ~DenseSystem()
    {
        lkit::FreeInputWorkspace(workspace);
        lkit::FreeSystemCore(core);
        lkit::FreeMaterialData(material);
    }
    lkit::SystemContents contents;
    lkit::InputWorkspace* workspace = nullptr;
    lkit::RadSystemCore* core = nullptr;
    lkit::ClusterAlbedoWorkspaceMaterialData* material = nullptr;
    std::vector<uint8_t> visibility;
    std::vector<float> sky;
};

// The same arithmetic as one update, with no manager around it.
void GIPlainGatherLoop(benchmark::State& state)
{
    const lkit::SystemContents contents = MakeDenseSystem();
    const size_t points = contents.m_Points.size();
    std::vector<lkit::Float4> previous(points), current(points), incident(points);
    std::vector<uint8_t> texels(size_t(kOutputSide) * kOutputSide * 4);
    // A uniform sky of 1: only its first term is not 0.
    float environment[3][9] = {};
    for (auto& channel : environment)
        channel[0] = 3.5449077f;
    for (auto _ : state)
    {
        for (size_t i = 0; i < points; ++i)
        {
            const lkit::PointRow& row = contents.m_Rows[i];
            float g[3] = {0, 0, 0};
            for (uint32_t f = 0; f < row.m_FactorCount; ++f)
            {
                const lkit::FormFactor& factor = contents.m_Factors[row.m_FirstFactor + f];
                g[0] += factor.m_Factor * previous[factor.m_Point].x;
                g[1] += factor.m_Factor * previous[factor.m_Point].y;
                g[2] += factor.m_Factor * previous[factor.m_Point].z;
            }
            float e[3] = {0, 0, 0};
            for (int c = 0; c < 3; ++c)
                for (int k = 0; k < 9; ++k)
                    e[c] += row.m_SkyTransfer[k] * environment[c][k];
            const float* rho = contents.m_Points[i].m_Albedo;
            incident[i] = lkit::Float4{e[0] + g[0], e[1] + g[1], e[2] + g[2], 0};
            current[i] =
                lkit::Float4{rho[0] * (e[0] + g[0]), rho[1] * (e[1] + g[1]), rho[2] * (e[2] + g[2]), 0};
        }
        for (size_t t = 0; t < texels.size() / 4; ++t)
        {
            float value[3] = {0, 0, 0};
            for (int32_t k = 0; k < lkit::kTexelGatherCount; ++k)
            {
                const lkit::TexelGather& gather = contents.m_Gathers[t * lkit::kTexelGatherCount + size_t(k)];
                value[0] += gather.m_Weight * incident[gather.m_Point].x;
                value[1] += gather.m_Weight * incident[gather.m_Point].y;
                value[2] += gather.m_Weight * incident[gather.m_Point].z;
            }
            lkit::EncodeRGBM(value, &texels[t * 4]);
        }
        std::swap(previous, current);
        benchmark::DoNotOptimize(texels.data());
    }
}
BENCHMARK(GIPlainGatherLoop)->Unit(benchmark::kMillisecond);

void GIKitUpdate(benchmark::State& state)
{
    DenseSystem system;
    lkit::test::TestManager<lkit::CpuUpdateManager> manager{lkit::UpdateManagerProperties()};
    system.AddTo(manager);
    for (auto _ : state)
        manager.Update();
}
BENCHMARK(GIKitUpdate)->Unit(benchmark::kMillisecond);

void GIKitUpdateOnWorkers(benchmark::State& state)
{
    DenseSystem system;
    lkit::test::TestThreadGroup group(int32_t(state.range(0)));
    lkit::UpdateManagerProperties properties;
    properties.m_ThreadGroup = &group;
    {
        lkit::test::TestManager<lkit::MultithreadCpuUpdateManager> manager{properties};
        system.AddTo(manager);
        for (auto _ : state)
        {
            manager.Update();
            manager.WaitForPendingUpdate();
        }
    }
    state.counters["workers"] = double(state.range(0));
}
BENCHMARK(GIKitUpdateOnWorkers)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
// ---- end of the kit's update -----------------------------------------------

// ---- The light pass ---------------------------------------------------------
// The runtime manager's light pass over 64 real-time GI lights that do not
// change (collect, fingerprint, one comparison of the sets' hashes) against
// a plain loop fingerprinting the same lights.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/GILightUpdates.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lightmapping/LightmapSettings.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/Startup/IncludedClasses.h"

namespace
{
constexpr int32_t kBenchmarkLights = 64;

struct LightWorld
{
    LightWorld()
    {
        ExecuteInitializations();
        InitializeObjectRegistry();
        RegisterIncludedClasses();
        Object::SetUpClassRegistry();
        CreateMessageDispatchTable();
        Object::CallClassInitializers();
        BuildMessageDispatchTable();
        auto* settings = static_cast<LightmapSettings*>(
            Object::Produce(LightmapSettings::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        settings->Reset();
        settings->m_GISettings.m_EnableRealtimeLightmaps = true;
        GetManagerTable().SetManager(kLightmapSettingsSlot, settings);
        for (int32_t i = 0; i < kBenchmarkLights; ++i)
        {
            std::string error;
            Orvel::GameObject* object = CreateGameObjectWithTransform("Lamp");
            auto* light = static_cast<Light*>(AddComponent(*object, Light::kClassID, error));
            light->Reset();
            light->GetWritableLightData().m_Type = i % 3 == 0 ? 1 : 2;
            light->GetWritableLightData().m_Range = 1.0f + float(i);
            light->GetWritableLightData().m_Lightmapping = 4;
            lights.push_back(light);
        }
        manager.UpdateGIData("");
        manager.UpdateLights();
    }

    EnlightenRuntimeManager manager;
    std::vector<Light*> lights;
};

LightWorld& Lights()
{
    static LightWorld* world = new LightWorld();
    return *world;
}

void GIUpdateLightsUnchanged(benchmark::State& state)
{
    LightWorld& world = Lights();
    for (auto _ : state)
        world.manager.UpdateLights();
    state.counters["registered"] = double(world.manager.GetRegisteredLights().size());
}
BENCHMARK(GIUpdateLightsUnchanged)->Unit(benchmark::kMicrosecond);

void GIPlainLightHashLoop(benchmark::State& state)
{
    LightWorld& world = Lights();
    for (auto _ : state)
        for (const Light* light : world.lights)
            benchmark::DoNotOptimize(ComputeLightGIHash(*light));
}
BENCHMARK(GIPlainLightHashLoop)->Unit(benchmark::kMicrosecond);
} // namespace
// ---- end of the light pass ---------------------------------------------------

// ---- The kit's update on the engine's worker threads -----------------------
// The same update as GIKitUpdateOnWorkers, its tasks run by the engine's
// "EnlightenWorker" threads (semaphore fork-join) on 1, 2 and 4 workers.
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/GI/Enlighten/HLRTThreadGroup.h"

namespace
{
// The group's start-up lines would interleave with the results.
int DropConsoleText(int32_t, const char*, va_list)
{
    return 0;
}

void GIKitUpdateOnEngineWorkers(benchmark::State& state)
{
    SetConsolePrintHook(&DropConsoleText);
    DenseSystem system;
    HLRTThreadGroup group(int32_t(state.range(0)));
    lkit::UpdateManagerProperties properties;
    properties.m_ThreadGroup = &group;
    {
        lkit::test::TestManager<lkit::MultithreadCpuUpdateManager> manager{properties};
        system.AddTo(manager);
        for (auto _ : state)
        {
            manager.Update();
            manager.WaitForPendingUpdate();
        }
    }
    group.StopThreads();
    SetConsolePrintHook(nullptr);
    state.counters["workers"] = double(state.range(0));
}
BENCHMARK(GIKitUpdateOnEngineWorkers)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
// ---- end of the kit's update on the engine's worker threads ----------------

// ---- The environment fingerprint --------------------------------------------
// The per-frame environment fingerprint in skybox mode (a material of 20
// saved properties: entries, sort, sun and settings) against one SpookyHash
// over the same names and values back to back.
#include "Runtime/Core/Utilities/SpookyHash.h"
#include "Runtime/GI/Enlighten/GIEnvironment.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Shaders/Material.h"

namespace
{
struct SkyWorld
{
    SkyWorld()
    {
        LightWorld& world = Lights(); // the registry and a directional light
        auto* settings = static_cast<RenderSettings*>(
            Object::Produce(RenderSettings::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        settings->Reset();
        settings->m_AmbientMode = 0;
        settings->m_AmbientIntensity = 1.0f;
        settings->m_Sun = world.lights[0]->GetInstanceID();
        sky = static_cast<Orvel::Material*>(
            Object::Produce(Orvel::Material::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        settings->m_SkyboxMaterial = sky->GetInstanceID();
        GetManagerTable().SetManager(kRenderSettingsSlot, settings);
        OrvelPropertySheet& saved = sky->EditSavedProperties();
        for (int32_t i = 0; i < 20; ++i)
        {
            const std::string name = "_SkyProperty" + std::to_string(i);
            FastPropertyName id;
            id.Init(name.c_str());
            bytes.insert(bytes.end(), name.begin(), name.end());
            const float value = float(i) * 0.5f;
            if (i % 4 == 0)
            {
                saved.m_TexEnvs[id];
                bytes.resize(bytes.size() + 16);
            }
            else if (i % 4 == 1)
            {
                saved.m_Colors[id] = ColorRGBAf(value, value, value, 1);
                bytes.resize(bytes.size() + 16);
            }
            else
            {
                saved.m_Floats[id] = value;
                bytes.resize(bytes.size() + 4);
            }
        }
    }

    Orvel::Material* sky = nullptr;
    std::vector<uint8_t> bytes;
};

SkyWorld& Sky()
{
    static SkyWorld* world = new SkyWorld();
    return *world;
}

void GIEnvironmentFingerprintSkybox(benchmark::State& state)
{
    Sky();
    for (auto _ : state)
        benchmark::DoNotOptimize(ComputeGIEnvironmentHash());
}
BENCHMARK(GIEnvironmentFingerprintSkybox)->Unit(benchmark::kNanosecond);

void GIEnvironmentOneSpookyHash(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = Sky().bytes;
    for (auto _ : state)
    {
        uint64_t first = 0;
        uint64_t second = 0;
        SpookyHash::Hash128(bytes.data(), bytes.size(), &first, &second);
        benchmark::DoNotOptimize(first);
        benchmark::DoNotOptimize(second);
    }
}
BENCHMARK(GIEnvironmentOneSpookyHash)->Unit(benchmark::kNanosecond);

// The fingerprint's hash calls alone: per property its name, then its value
// seeded with the name's hash, and one hash over the 20 entries, over the
// same bytes: what the material walk, the sort and the settings add is the
// fingerprint's time less this.
void GIEnvironmentChainedHashCallsAlone(benchmark::State& state)
{
    SkyWorld& world = Sky();
    struct Piece
    {
        size_t name, nameLength, valueLength;
    };
    std::vector<Piece> pieces;
    for (size_t at = 0, i = 0; i < 20; ++i)
    {
        const size_t nameLength = ("_SkyProperty" + std::to_string(i)).size();
        const size_t valueLength = i % 4 < 2 ? 16 : 4;
        pieces.push_back({at, nameLength, valueLength});
        at += nameLength + valueLength;
    }
    const uint8_t* bytes = world.bytes.data();
    for (auto _ : state)
    {
        uint64_t entries[40];
        for (size_t i = 0; i < pieces.size(); ++i)
        {
            uint64_t first = 0;
            uint64_t second = 0;
            SpookyHash::Hash128(bytes + pieces[i].name, pieces[i].nameLength, &first, &second);
            SpookyHash::Hash128(bytes + pieces[i].name + pieces[i].nameLength, pieces[i].valueLength, &first,
                                &second);
            entries[2 * i] = first;
            entries[2 * i + 1] = second;
        }
        uint64_t first = 0;
        uint64_t second = 0;
        SpookyHash::Hash128(entries, sizeof(entries), &first, &second);
        benchmark::DoNotOptimize(first);
        benchmark::DoNotOptimize(second);
    }
}
BENCHMARK(GIEnvironmentChainedHashCallsAlone)->Unit(benchmark::kNanosecond);
} // namespace
// ---- end of the environment fingerprint --------------------------------------

// ---- The sky capture ----------------------------------------------------------
// The environment capture of a six-sided skybox on the OpenGL ES device
// (GL ES 3, Mesa's software rasteriser): six 8 x 8 renders of the cube's
// faces into a half-float target, each read back and stored, against the raw
// GL ES loop replaying the GL calls one capture made (the same six draws and
// read-backs by plain calls of the driver's functions). Both end in the read
// of the sixth face, which waits for the rasteriser. Timed on the wall clock:
// the rasteriser's threads do the drawing and the calling thread waits for
// each read-back, so its own processor time leaves out most of a capture.
#include "Benchmarks/Support/BenchmarkGLCapture.h"
#include "Benchmarks/Support/BenchmarkGLScreen.h"
#include "Benchmarks/Support/BenchmarkShaders.h"
#include "Runtime/GI/Enlighten/GIEnvironmentUpdate.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/RenderBufferManager.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Lighting/SkyboxRendering.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Transfer/BinaryStreamReader.h"
#include "Runtime/Transfer/BinaryStreamWriter.h"
#include "Runtime/Transfer/MemoryCacheReader.h"
#include "Runtime/Transfer/MemoryCacheWriter.h"
#include "Tests/Runtime/GI/Enlighten/SkyTestShaders.h"
#include "Tools/OrvelBuild/ShaderCompiler.h"

#include <cstdio>
#include <utility>

namespace
{
// Shader source as the content builder compiles and stores it, read back
// and loaded; null (the compile error on stderr) when it does not compile
// or the device cannot run it.
Shader* LoadCompiledShader(const std::string& text, const char* name)
{
    ShaderBlobWriter::StoredShader stored;
    ShaderCompileError error;
    if (!CompileShader(text, stored, error))
    {
        std::fprintf(stderr, "%s:%d: %s\n", name, error.line, error.message.c_str());
        return nullptr;
    }
    const dynamic_array<uint8_t> bytes = StoredShaderBytes(std::move(stored));
    auto* shader =
        static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    MemoryCacheReader source(bytes);
    BinaryStreamReader reader;
    reader.GetCachedReader().Start(&source, 0, bytes.size());
    shader->VirtualTransferRead(reader);
    reader.GetCachedReader().End();
    shader->AfterLoadThreaded();
    shader->AfterLoad(0);
    return shader->IsSupported() ? shader : nullptr;
}

struct CaptureWorld
{
    CaptureWorld()
    {
        Lights(); // the registry
        if (!screen.Start(16, 16, 3))
            return;
        ExecuteInitializations();
        device = OrvelNew<GfxDeviceGLES>(kMemGfxDevice, GetGraphicsCaps());
        if (!device->Init(2))
            return;
        SetGfxDevice(device);
        screen.Show(*device);
        CreateRenderSurfaceMap();
        CreateRenderBufferManager();
        Shader* shader = LoadCompiledShader(SixSidedSkyShaderSource(), "six-sided sky");
        if (shader == nullptr)
            return;
        Orvel::Material* sky = Orvel::Material::CreateMaterial(shader, 0);
        SetSkyFaceColors(*sky);
        settings = static_cast<RenderSettings*>(
            Object::Produce(RenderSettings::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        settings->Reset();
        settings->m_AmbientMode = 0;
        settings->m_AmbientIntensity = 1.0f;
        settings->m_SkyboxMaterial = sky->GetInstanceID();
        Install();
        // A first capture makes the skybox mesh and the pooled target; the second is recorded.
        ready = CaptureGIEnvironment(kGIEnvironmentResolution, buffer.data());
        GLEntryPoints& gl = device->GetWrapper().gl;
        capture.Begin(gl);
        ready = ready && CaptureGIEnvironment(kGIEnvironmentResolution, buffer.data());
        capture.End(gl);
        ready = ready && capture.Usable();
        Restore();
    }
    // The world's render settings in their slot while a benchmark runs.
    void Install()
    {
        previous = GetManagerTable().GetManager(kRenderSettingsSlot);
        GetManagerTable().SetManager(kRenderSettingsSlot, settings);
    }
    void Restore() { GetManagerTable().SetManager(kRenderSettingsSlot, previous); }

    BenchmarkGLScreen screen;
    GfxDeviceGLES* device = nullptr;
    RenderSettings* settings = nullptr;
    GameManager* previous = nullptr;
    std::vector<float> buffer =
        std::vector<float>(size_t(kGIEnvironmentResolution) * kGIEnvironmentResolution * 24);
    GLCapture capture;
    bool ready = false;
};

CaptureWorld& Capture()
{
    static CaptureWorld* world = new CaptureWorld();
    return *world;
}

void GICaptureSkyboxSixFaces(benchmark::State& state)
{
    CaptureWorld& world = Capture();
    if (!world.ready)
        return state.SkipWithError(
            ("the sky capture did not run or record: " + world.capture.Unsupported()).c_str());
    world.Install();
    for (auto _ : state)
        benchmark::DoNotOptimize(CaptureGIEnvironment(kGIEnvironmentResolution, world.buffer.data()));
    world.Restore();
    state.counters["gl_calls"] = double(world.capture.CallCount());
    state.counters["draws"] = double(world.capture.DrawCount());
}
BENCHMARK(GICaptureSkyboxSixFaces)->Unit(benchmark::kMicrosecond)->UseRealTime();

void GICaptureSkyboxRawGLESLoop(benchmark::State& state)
{
    CaptureWorld& world = Capture();
    if (!world.ready)
        return state.SkipWithError(
            ("the sky capture did not run or record: " + world.capture.Unsupported()).c_str());
    for (auto _ : state)
        world.capture.Replay();
    state.counters["gl_calls"] = double(world.capture.CallCount());
    state.counters["draws"] = double(world.capture.DrawCount());
}
BENCHMARK(GICaptureSkyboxRawGLESLoop)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace
// ---- end of the sky capture -----------------------------------------------------

// ---- The albedo and emission renders ------------------------------------------
// One albedo-and-emission update of a 256 x 256 system on the OpenGL ES 3
// device of Mesa's software rasteriser: 64 quads with "Legacy Shaders/Diffuse"
// (emitting for real-time GI) drawn through their meta pass at 512 x 512,
// read back, dilated once and halved, for both outputs, as the runtime
// manager's update makes them; against its two read-backs alone (the same
// device read-backs of the same two drawn images). Both on the wall clock:
// the rasteriser's threads draw while the calling thread waits for each
// read-back, and the albedo is post-processed on a worker. And one dilation
// pass of a 512 x 512 image whose charts leave every other 8 x 8 block
// empty, against a plain 3 x 3 averaging loop over the same image.
#include "Benchmarks/Support/BenchmarkGLScreen.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/GI/Enlighten/GIAlbedoPostProcess.h"
#include "Runtime/GI/Enlighten/GIAlbedoRendering.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Textures/RenderBufferManager.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Transfer/BinaryStreamReader.h"
#include "Runtime/Transfer/BinaryStreamWriter.h"
#include "Runtime/Transfer/MemoryCacheReader.h"
#include "Runtime/Transfer/MemoryCacheWriter.h"
#include "Tools/OrvelBuild/BuiltinLitShaders.h"
#include "Tools/OrvelBuild/ShaderCompiler.h"

#include <cstdarg>
#include <cstdio>

namespace
{
constexpr int32_t kAlbedoRender = 512;
constexpr int32_t kAlbedoCharts = 8;

int QuietConsole(int32_t, const char*, va_list)
{
    return 0;
}

// The light world's registry, the GL ES 3 device current with a pool, and
// one renderer a chart of an 8 x 8 grid (each chart 80 % of its cell). The
// sky capture's block, placed before this one, makes the device this reuses.
struct AlbedoWorld
{
    AlbedoWorld()
    {
        Lights();
        // One GL ES device a process: another block's, when it made one first.
        GfxDevice* current = PeekGfxDevice();
        if (current != nullptr && current->GetRenderer() == kGfxRendererOpenGLES3x)
            device = static_cast<GfxDeviceGLES*>(current);
        else
        {
            if (!screen.Start(64, 64))
                return;
            SetConsolePrintHook(QuietConsole);
            device = OrvelNew<GfxDeviceGLES>(kMemGfxDevice, GetGraphicsCaps());
            const bool initialised = device->Init(2);
            SetConsolePrintHook(nullptr);
            SetGfxDevice(device);
            if (!initialised)
                return;
            screen.Show(*device);
        }
        started = true;
        // The player starts the engine's job queue with the graphics.
        if (GetJobQueue() == nullptr)
            CreateJobQueue();
        CreateRenderSurfaceMap();
        CreateRenderBufferManager();
        Shader* diffuse = nullptr;
        for (const BuiltinShaderSource& builtin : GetBuiltinLitShaderSources())
            if (std::string(builtin.resourceName) == "Normal-Diffuse.shader")
                diffuse = LoadCompiledShader(builtin.source, "Normal-Diffuse.shader");
        Orvel::Material* material = Orvel::Material::CreateMaterial(diffuse, 0);
        material->SetLightmapFlags(kGIEmitsRealtime);
        FastPropertyName emission;
        emission.Init("_EmissionColor");
        material->SetColorProperty(emission, ColorRGBAf(2.0f, 1.0f, 0.5f, 1.0f));

        auto* mesh =
            static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        const Vector3f positions[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        const float uvs[8] = {0, 0, 1, 0, 1, 1, 0, 1};
        const uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
        mesh->SetVertices(positions, 4);
        for (int32_t set : {0, 1, 2})
            mesh->SetUVs(set, uvs, 2, 4);
        mesh->SetSubMeshCount(1);
        mesh->SetIndices(indices, 6, 0, 0, 0);
        mesh->CreateMesh();
        const float cell = 1.0f / kAlbedoCharts;
        for (int32_t i = 0; i < kAlbedoCharts * kAlbedoCharts; ++i)
        {
            auto* renderer = static_cast<MeshRenderer*>(
                Object::Produce(MeshRenderer::kClassID, 0, kMemBaseObject, kCreationModeNormal));
            renderer->SetMeshID(mesh->GetInstanceID());
            renderer->SetMaterialCount(1);
            renderer->SetMaterial(PPtr<Orvel::Material>(material->GetInstanceID()), 0);
            GIRendererRecord record;
            record.instanceID = renderer->GetInstanceID();
            const float scaleOffset[4] = {cell * 0.8f, cell * 0.8f,
                                          float(i % kAlbedoCharts) * cell + cell * 0.1f,
                                          float(i / kAlbedoCharts) * cell + cell * 0.1f};
            std::copy(std::begin(scaleOffset), std::end(scaleOffset), record.lightmapST);
            records.push_back(record);
        }
    }

    BenchmarkGLScreen screen;
    GfxDeviceGLES* device = nullptr;
    bool started = false;
    std::vector<GIRendererRecord> records;
};

AlbedoWorld& Albedo()
{
    static AlbedoWorld* world = new AlbedoWorld();
    return *world;
}

void GIAlbedoAndEmissionUpdate(benchmark::State& state)
{
    AlbedoWorld& world = Albedo();
    if (!world.started)
    {
        state.SkipWithError("no OpenGL ES device");
        return;
    }
    const int32_t count = int32_t(world.records.size());
    std::vector<uint8_t> albedo(size_t(kAlbedoRender / 2) * (kAlbedoRender / 2) * 4);
    std::vector<uint8_t> emission(albedo.size());
    for (auto _ : state)
    {
        if (!RenderGIAlbedoAndEmission(kAlbedoRender, kAlbedoRender, world.records.data(), count,
                                       albedo.data(), emission.data(), kGIMetaRealtimeEmission, 1, 1,
                                       nullptr))
        {
            state.SkipWithError("render failed");
            return;
        }
        benchmark::DoNotOptimize(albedo.data());
        benchmark::DoNotOptimize(emission.data());
    }
}
BENCHMARK(GIAlbedoAndEmissionUpdate)->Unit(benchmark::kMillisecond)->UseRealTime();

// The two targets an update draws, each holding its image: one render of
// each output leaves its target in the pool, and a request of its kind takes
// it back at once (the image read from it is checked against the render's).
// Made once and kept, so no later render draws over them.
struct DrawnTargets
{
    explicit DrawnTargets(const std::vector<GIRendererRecord>& records)
    {
        const size_t bytes = size_t(kAlbedoRender) * kAlbedoRender * 4;
        std::vector<uint8_t> rendered(bytes), read(bytes);
        ImageReference image(kTexFormatARGB32, kAlbedoRender, kAlbedoRender, kAlbedoRender * 4, read.data());
        for (int32_t output = 0; output < 2; ++output)
        {
            const auto render = output == 0 ? &RenderGIAlbedo : &RenderGIEmission;
            if (!render(kAlbedoRender, kAlbedoRender, records.data(), int32_t(records.size()),
                        rendered.data(), 0, 0, output == 0 ? kGIMetaAlbedo : kGIMetaRealtimeEmission, false,
                        nullptr))
                return;
            targets[output] =
                GetRenderBufferManager()->GetTempBuffer(kAlbedoRender, kAlbedoRender, 0, 0, 0, output, 1);
            RenderTexture::SetActive(targets[output]);
            GetGfxDevice().ReadbackImage(image, 0, 0, kAlbedoRender, kAlbedoRender, 0, 0);
            ReorderARGBToRGBA(read.data(), size_t(kAlbedoRender) * kAlbedoRender);
            if (read != rendered)
                return;
        }
        RenderTexture::SetActive(nullptr);
        drawn = true;
    }

    RenderTexture* targets[2] = {};
    bool drawn = false;
};

void GIAlbedoReadBackAlone(benchmark::State& state)
{
    AlbedoWorld& world = Albedo();
    if (!world.started)
    {
        state.SkipWithError("no OpenGL ES device");
        return;
    }
    static const DrawnTargets* made = new DrawnTargets(world.records);
    const DrawnTargets& drawn = *made;
    if (!drawn.drawn)
    {
        state.SkipWithError("the targets do not hold the drawn images");
        return;
    }
    std::vector<uint8_t> pixels(size_t(kAlbedoRender) * kAlbedoRender * 4);
    ImageReference image(kTexFormatARGB32, kAlbedoRender, kAlbedoRender, kAlbedoRender * 4, pixels.data());
    for (auto _ : state)
        for (RenderTexture* target : drawn.targets)
        {
            RenderTexture::SetActive(target);
            world.device->ReadbackImage(image, 0, 0, kAlbedoRender, kAlbedoRender, 0, 0);
            benchmark::DoNotOptimize(pixels.data());
        }
    RenderTexture::SetActive(nullptr);
}
BENCHMARK(GIAlbedoReadBackAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

// Charts of 8 x 8 opaque texels in a checkerboard, the other blocks empty.
std::vector<uint8_t> CheckerImage()
{
    std::vector<uint8_t> image(size_t(kAlbedoRender) * kAlbedoRender * 4, 0);
    for (int32_t y = 0; y < kAlbedoRender; ++y)
        for (int32_t x = 0; x < kAlbedoRender; ++x)
            if (((x / 8) + (y / 8)) % 2 == 0)
            {
                uint8_t* pixel = &image[(size_t(y) * kAlbedoRender + x) * 4];
                pixel[0] = uint8_t(x);
                pixel[1] = uint8_t(y);
                pixel[2] = 128;
                pixel[3] = 255;
            }
    return image;
}

void GIAlbedoDilationPass(benchmark::State& state)
{
    const std::vector<uint8_t> source = CheckerImage();
    std::vector<uint8_t> target(source.size(), 0);
    for (auto _ : state)
    {
        DilateGIImage(source.data(), target.data(), kAlbedoRender, kAlbedoRender, nullptr);
        benchmark::DoNotOptimize(target.data());
    }
}
BENCHMARK(GIAlbedoDilationPass)->Unit(benchmark::kMicrosecond);

// Every texel the mean of its 3 x 3 neighbourhood inside the image.
void GIPlainBoxFilterLoop(benchmark::State& state)
{
    const std::vector<uint8_t> source = CheckerImage();
    std::vector<uint8_t> target(source.size(), 0);
    const int32_t n = kAlbedoRender;
    for (auto _ : state)
    {
        for (int32_t y = 0; y < n; ++y)
            for (int32_t x = 0; x < n; ++x)
            {
                int32_t sum[4] = {0, 0, 0, 0};
                int32_t count = 0;
                for (int32_t ny = std::max(y - 1, 0); ny <= std::min(y + 1, n - 1); ++ny)
                    for (int32_t nx = std::max(x - 1, 0); nx <= std::min(x + 1, n - 1); ++nx)
                    {
                        const uint8_t* pixel = &source[(size_t(ny) * n + nx) * 4];
                        for (int32_t c = 0; c < 4; ++c)
                            sum[c] += pixel[c];
                        ++count;
                    }
                uint8_t* out = &target[(size_t(y) * n + x) * 4];
                for (int32_t c = 0; c < 4; ++c)
                    out[c] = uint8_t(sum[c] / count);
            }
        benchmark::DoNotOptimize(target.data());
    }
}
BENCHMARK(GIPlainBoxFilterLoop)->Unit(benchmark::kMicrosecond);
} // namespace
// ---- end of the albedo and emission renders -----------------------------------
