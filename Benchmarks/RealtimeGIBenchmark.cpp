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
