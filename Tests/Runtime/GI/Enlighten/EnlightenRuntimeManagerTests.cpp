/*
 * Exercises the runtime manager that carries precomputed GI data from the scene's files to the
 * kit's solver and the solved output back to the lightmap settings and light probes. The fixture
 * supplies settings, a capturing device, a log recorder and a temporary folder, and its helpers
 * write a small floor scene there. UpdateGIData makes the update manager and registers systems and
 * probe sets; each Update then follows changed settings, uploads textures and starts a solve.
 * Tests that solve use the module's manager, because the kit's systems look it up for their
 * textures; the others build one on the stack.
 */
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"

#include "Platform/LightingKitLinux/Precompute.h"
#include "Runtime/GI/Enlighten/GILightUpdates.h"
#include "Runtime/GI/Enlighten/RadiosityData.h"
#include "Runtime/Lighting/LightProbes.h"
#include "Runtime/Scene/Transform.h"
#include "Tools/OrvelBuild/GIDataWriter.h"

#include "Platform/ProcessorCount.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Textures/BuiltinTextures.h"
#include "Runtime/Interfaces/ModuleInterfaces.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lightmapping/LightmapSettings.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"
#include "Tests/Runtime/Graphics/Textures/Texture2DTestSupport.h"
#include "Tests/Runtime/Scene/SceneTestSupport.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// Seeds up to 240 fit without wrapping, as 240 + 15 = 255; MakeHash(240) is the highest one used
// here.
Hash128 MakeHash(uint8_t seed)
{
    Hash128 hash;
    for (int i = 0; i < 16; ++i)
        hash.bytes[i] = uint8_t(seed + i);
    return hash;
}

std::string Digits(const Hash128& hash)
{
    // The same text as in the log messages, 32 digits with no prefix; messages that show "0x" add
    // it themselves.
    return std::string(Hash128ToString(hash).c_str());
}

// A registry with every class, a device that records uploads and deletions
// made current, lightmap settings in their slot with real-time lightmaps on,
// and the engine log recorded.
class EnlightenRuntimeManagerTest : public SceneFixture
{
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        // A module another test's start made would take this test's systems' output textures.
        if (IsRuntimeManagerCreated())
            CleanupGIModule();
        InitializeFileSystem();
        GetFileSystem()->SetCurrentDirectory("");
        m_PreviousDevice = PeekGfxDevice();
        m_Device = OrvelNew<TextureCapturingDevice>(kMemGfxDevice);
        SetGfxDevice(m_Device);
        // The capture object is set before the callback is registered, and TearDown undoes the two
        // in the opposite order, so the callback finds a live object whenever it runs.
        LogCapture::Current() = &m_Log;
        // The log only: the console hook's list is not for the kit's worker threads, which print.
        GetCallbackRegistry().logMessage.Register(&LogCapture::Callback);
        m_Settings = static_cast<LightmapSettings*>(
            Object::Produce(LightmapSettings::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        m_Settings->Reset();
        // With this off, a frame returns without doing anything, and the tests that count on
        // Update would see no change.
        m_Settings->m_GISettings.m_EnableRealtimeLightmaps = true;
        GetManagerTable().SetManager(kLightmapSettingsSlot, m_Settings);
        // The process id and the fixture's address go into the name, so that test programs running
        // side by side do not write to, or remove, each other's files.
        m_Folder =
            std::filesystem::temp_directory_path() / ("gi-manager-" + std::to_string(getpid()) + "-" +
                                                      std::to_string(reinterpret_cast<uintptr_t>(this)));
        std::filesystem::create_directories(m_Folder);
    }
    void TearDown() override
    {
        std::filesystem::remove_all(m_Folder);
        GetManagerTable().SetManager(kLightmapSettingsSlot, nullptr);
        GetCallbackRegistry().logMessage.Unregister(&LogCapture::Callback);
        LogCapture::Current() = nullptr;
        SceneFixture::TearDown();
        // The old device is made current first; deleting the capturing one while it is current
        // would leave a dangling pointer.
        SetGfxDevice(m_PreviousDevice);
        OrvelDelete(m_Device, kMemGfxDevice);
    }

    // One atlas of the side; a system (input hash seed, data hash seed + 100) at each offset.
    void AddAtlas(int32_t side, uint8_t atlasSeed, const std::vector<std::pair<int32_t, int32_t>>& offsets)
    {
        EnlightenSceneMapping& mapping = m_Settings->GetSceneMapping();
        EnlightenSystemAtlasInformation atlas;
        atlas.atlasSize = side;
        atlas.atlasHash.hash = MakeHash(atlasSeed);
        // Taken before the loop adds any system, so it is the index of this atlas's first one.
        atlas.firstSystemId = int32_t(mapping.m_Systems.size());
        for (const auto& [x, y] : offsets)
        {
            EnlightenSystemInformation system;
            // The atlas is pushed only after the loop, so the present size is the index it will
            // get.
            system.atlasIndex = int32_t(mapping.m_SystemAtlases.size());
            system.atlasOffsetX = x;
            system.atlasOffsetY = y;
            // Seeds step by 16: system 0 gets 1 and 101, system 1 gets 17 and 117. They wrap at
            // 256, so a 17th system would repeat the first one's hashes.
            system.inputSystemHash.hash = MakeHash(uint8_t(mapping.m_Systems.size() * 16 + 1));
            system.radiositySystemHash.hash = MakeHash(uint8_t(mapping.m_Systems.size() * 16 + 101));
            mapping.m_Systems.push_back(system);
        }
        mapping.m_SystemAtlases.push_back(atlas);
    }
    const EnlightenSystemInformation& System(size_t index)
    {
        return m_Settings->GetSceneMapping().m_Systems[index];
    }

    size_t CountMessages(const std::string& text) const
    {
        // Counts the entries of any log type that contain the text anywhere, so a part of a
        // message is enough to match.
        size_t count = 0;
        for (const LogCapture::Entry& entry : m_Log.entries)
            count += entry.message.find(text) != std::string::npos ? 1 : 0;
        return count;
    }

    // A real-time GI light (mode 4) of the type on a new active object.
    Light* MakeGILight(int32_t type, const char* name = "Lamp")
    {
        // Reset runs before the type and mode are written, since it would put its defaults over
        // them. Tests that need a light left out of real-time GI change m_Lightmapping afterwards.
        Light* light = Add<Light>(*MakeObject(name));
        light->Reset();
        light->GetWritableLightData().m_Type = type;
        light->GetWritableLightData().m_Lightmapping = 4;
        return light;
    }
    static std::vector<Hash128> RegisteredLightHashes(EnlightenRuntimeManager& manager)
    {
        std::vector<Hash128> hashes;
        for (const GILightEntry& entry : manager.GetRegisteredLights())
            hashes.push_back(entry.m_LightHash);
        return hashes;
    }

    // A 4 x 4 floor as one system (its files in the test folder, its entry
    // in the scene mapping) and a probe set of the given probes above it.
    struct SceneData
    {
        // The guids are what the kit knows the objects by, the keys name their files and entries
        // in the data store. FindKitSystem therefore takes systemGuid, while FindSystem and
        // GetAtlasTexture take systemKey.
        Hash128 systemGuid = MakeHash(1);
        Hash128 systemKey = MakeHash(101);
        Hash128 probeSetKey = MakeHash(201);
        Hash128 probeSetGuid = MakeHash(211);
    };
    SceneData WriteFloorScene(const std::vector<lkit::Float4>& probes)
    {
        SceneData scene;
        lkit::PrecomputeInstance floor;
        floor.m_InstanceHash = lkit::GeoGuid{1, 2};
        floor.m_Positions = {0, 0, 0, 4, 0, 0, 4, 0, 4, 0, 0, 4};
        floor.m_Normals = {0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0};
        floor.m_UVs = {0, 0, 1, 0, 1, 1, 0, 1};
        // Wound to face up like the normals: for triangle 0, 2, 1 the cross product of edges (4,
        // 0, 4) and (4, 0, 0) is (0, 16, 0).
        floor.m_Indices = {0, 2, 1, 0, 3, 2};
        lkit::PrecomputeScene input;
        input.m_Systems.resize(1);
        // The 16 bytes are copied as they stand, so the kit's guid compares equal to
        // scene.systemGuid when tests look the system up.
        std::memcpy(&input.m_Systems[0].m_SystemGuid, scene.systemGuid.bytes, 16);
        input.m_Systems[0].m_OutputWidth = 8;
        input.m_Systems[0].m_OutputHeight = 8;
        input.m_Systems[0].m_Instances.push_back(floor);
        input.m_ProbeSets.resize(1);
        std::memcpy(&input.m_ProbeSets[0].m_ProbeSetGuid, scene.probeSetGuid.bytes, 16);
        input.m_ProbeSets[0].m_Positions = probes;
        std::vector<lkit::PrecomputedSystem> systems;
        std::vector<lkit::PrecomputedProbeSet> probeSets;
        std::string error;
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and this
        // function has to return one.
        EXPECT_TRUE(lkit::Precompute(input, systems, probeSets, error)) << error;
        EXPECT_TRUE(WriteGISystemFiles(m_Folder, scene.systemKey, systems[0], error)) << error;
        EXPECT_TRUE(WriteGIProbeSetFiles(m_Folder, scene.probeSetKey, probeSets[0], probes, error)) << error;
        // The precomputed data is freed only after both writers have used it; from here on the
        // files are the only copy, and UpdateGIData loads from them.
        lkit::FreePrecomputed(systems, probeSets);

        AddAtlas(16, 200, {{0, 0}});
        // AddAtlas has just pushed this entry at the back. Its generated hashes are replaced by
        // the scene's, so that the mapping leads to the files written above.
        EnlightenSystemInformation& system = m_Settings->GetSceneMapping().m_Systems.back();
        system.inputSystemHash.hash = scene.systemGuid;
        system.radiositySystemHash.hash = scene.systemKey;
        return scene;
    }
    // Light probes: first other probes (a set of their own), then the set's probes.
    LightProbes* MakeLightProbes(const SceneData& scene, int32_t probeCount, int32_t probesBefore)
    {
        auto* probes = static_cast<LightProbes*>(
            Object::Produce(LightProbes::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        LightProbeData data;
        // Each position gets one hull ray, so both arrays have the same length, probesBefore +
        // probeCount.
        for (int32_t i = 0; i < probesBefore + probeCount; ++i)
        {
            data.m_Positions.push_back(Vector3f(float(i), 1.0f, 0.0f));
            data.m_Tetrahedralization.m_HullRays.push_back(Vector3f(0.0f, 1.0f, 0.0f));
        }
        // Each set is a hash, a first probe and a count. With probeCount 1 and probesBefore 3, the
        // other set covers probes 0 to 2 and the scene's set covers probe 3.
        if (probesBefore > 0)
            data.m_ProbeSets.push_back({StoredHash128{MakeHash(240)}, 0, probesBefore});
        data.m_ProbeSets.push_back({StoredHash128{scene.probeSetKey}, probesBefore, probeCount});
        probes->SetData(std::move(data), dynamic_array<SphericalHarmonicsL2>(kMemDynamicArray));
        // The manager finds the probes through this ID, so a second call to MakeLightProbes makes
        // the later object the one in use.
        m_Settings->m_LightProbes = probes->GetInstanceID();
        return probes;
    }
    // Frames with the kit's solve finished before each, so each frame runs.
    static void RunFrames(EnlightenRuntimeManager& manager, int frames)
    {
        // Update is called frames + 1 times, counting the one after the loop, so
        // RunFrames(manager, 0) is a single frame.
        for (int i = 0; i < frames; ++i)
        {
            manager.GetUpdateManager()->WaitForPendingUpdate();
            manager.Update();
        }
        // The last frame takes in what the previous solve made. It may leave a new solve running,
        // so code that reads the kit's objects directly must wait again.
        manager.GetUpdateManager()->WaitForPendingUpdate();
        manager.Update();
    }
    // The sun straight down onto the floor.
    void MakeSun()
    {
        Light* sun = MakeGILight(1, "Sun");
        // A quarter turn about the x axis, which takes the forward direction (0, 0, 1) to (0, -1,
        // 0).
        TransformOf(sun->GetGameObject()).SetLocalRotation(Quaternionf(0.70710678f, 0.0f, 0.0f, 0.70710678f));
    }

    // The GI module started for the test's length (stopped first when the program's start made it).
    struct ModuleManager
    {
        // Declare it after the scene is written: its destructor then runs at the end of the test
        // body, before TearDown takes the settings, device and files away.
        ModuleManager()
        {
            if (IsRuntimeManagerCreated())
                CleanupGIModule();
            InitializeGIModule();
        }
        ~ModuleManager() { CleanupGIModule(); }
    };

    TextureCapturingDevice* m_Device = nullptr;
    GfxDevice* m_PreviousDevice = nullptr;
    LightmapSettings* m_Settings = nullptr;
    std::filesystem::path m_Folder;
    LogCapture m_Log;
};

TEST(EnlightenRuntimeManagerWorkers, WorkerCountFollowsTheCPUShareOfTheProcessors)
{
    const struct
    {
        // The share is cut to a whole number and kept between 1 and the processor count: 8 at 37 %
        // is 2.96, so 2; 2 at 25 % is 0.5, so 1; 4 at 150 % would be 6, so 4; a negative share
        // gives 1.
        int32_t processors, usage, workers;
    } cases[] = {
        {2, 25, 1}, {4, 100, 4}, {4, 0, 1},   {4, 150, 4}, {4, 25, 1},
        {4, 50, 2}, {8, 37, 2},  {1, 100, 1}, {4, -20, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EnlightenRuntimeManager::ComputeGIWorkerCount(c.processors, c.usage), c.workers)
            << c.processors << " processors at " << c.usage << " %";
}

TEST_F(EnlightenRuntimeManagerTest, WorkerCountUsesTheSettingsShareOrAQuarterWithoutSettings)
{
    m_Settings->m_RuntimeCPUUsage = 100;
    EXPECT_EQ(EnlightenRuntimeManager::CalculateGIWorkerCount(4), 4);
    // With the slot empty the share falls back to 25 %, so 8 processors give 2 workers.
    GetManagerTable().SetManager(kLightmapSettingsSlot, nullptr);
    EXPECT_EQ(EnlightenRuntimeManager::CalculateGIWorkerCount(8), 2);
}

TEST_F(EnlightenRuntimeManagerTest, ConstructionMakesNoUpdateManagerAndTheFirstUpdateGIDataDoes)
{
    EnlightenRuntimeManager manager;
    EXPECT_EQ(manager.GetProcessorCount(), ::GetProcessorCount());
    EXPECT_EQ(manager.GetUpdateManager(), nullptr);
    manager.Update(); // idle without an update manager
    EXPECT_EQ(manager.GetUpdateManager(), nullptr);

    // An empty folder is enough here: the mapping has no systems, so no file is looked for and no
    // error is logged.
    manager.UpdateGIData("");
    ASSERT_NE(manager.GetUpdateManager(), nullptr);
    const lkit::UpdateManagerProperties& properties = manager.GetProperties();
    EXPECT_NE(properties.m_TextureAllocator, nullptr);
    EXPECT_NE(properties.m_ThreadGroup, nullptr);
    EXPECT_EQ(properties.m_ThreadGroup->GetThreadCount(), manager.GetWorkerCount());
    EXPECT_EQ(properties.m_IrradianceOutputFormat, 6);
    EXPECT_EQ(properties.m_WorkerThreadAffinity, -1);
    EXPECT_TRUE(m_Log.Messages(kLogTypeError).empty());
}

TEST_F(EnlightenRuntimeManagerTest, ChangedBounceScalePushesTheWorkerPropertiesOnce)
{
    EnlightenRuntimeManager manager;
    manager.UpdateGIData("");
    // A reference to the manager's own properties, so the checks below see the values of each
    // later push without fetching them again.
    const lkit::UpdateManagerWorkerProperties& properties = manager.GetWorkerProperties();
    // Creation pushed them with force.
    EXPECT_EQ(properties.m_Mode, 2);
    EXPECT_FLOAT_EQ(properties.m_Value16, 0.2f);
    // The settings still match what creation pushed, so an unforced call finds nothing to send and
    // returns false.
    EXPECT_FALSE(manager.UpdateWorkerProperties(false));

    m_Settings->m_GISettings.m_BounceScale = 0.5f;
    EXPECT_TRUE(manager.UpdateWorkerProperties(false));
    EXPECT_FLOAT_EQ(properties.m_BounceScale, 0.5f);
    EXPECT_FLOAT_EQ(properties.m_Value16, 0.2f);
    EXPECT_EQ(properties.m_ForcePush, 0);
    EXPECT_FLOAT_EQ(properties.m_Value20, 1.0f);
    EXPECT_FALSE(manager.UpdateWorkerProperties(false));
    // Nothing has changed since the last push, yet force sends the properties again and returns
    // true.
    EXPECT_TRUE(manager.UpdateWorkerProperties(true));
}

// The kit counts each object's solves; a pushed bounce scale makes every
// count -1 (stale), so the next solve starts them again at 0.
TEST_F(EnlightenRuntimeManagerTest, ChangedBounceScaleMarksEveryUpdateCounterStale)
{
    const SceneData scene = WriteFloorScene({{2, 1, 2, 1}});
    MakeLightProbes(scene, 1, 0);
    ModuleManager module;
    EnlightenRuntimeManager& manager = *GetRuntimeManager();
    // Systems and probe sets must be registered with the kit before the frames run, or there would
    // be no counters to look at.
    manager.UpdateGIData(m_Folder.string());
    RunFrames(manager, 2);
    const lkit::BaseSystem* system = manager.FindKitSystem(scene.systemGuid);
    const lkit::BaseProbeSet* probeSet = manager.FindKitProbeSet(scene.probeSetGuid);
    ASSERT_NE(system, nullptr);
    ASSERT_NE(probeSet, nullptr);
    // RunFrames can return with a solve still running on the workers. Settling waits for it and
    // then for the queued commands, so that the counters are steady when read.
    const auto settle = [&]
    {
        manager.GetUpdateManager()->WaitForPendingUpdate();
        manager.GetUpdateManager()->FlushAndWait();
    };
    settle();
    EXPECT_GT(system->GetUpdateCounter(), 0);
    EXPECT_EQ(probeSet->GetUpdateCounter(), system->GetUpdateCounter());

    m_Settings->m_GISettings.m_BounceScale = 0.5f;
    EXPECT_TRUE(manager.UpdateWorkerProperties(false));
    // The push only queues the change; the counters read -1 once the queue has been worked off.
    settle();
    EXPECT_EQ(system->GetUpdateCounter(), -1);
    EXPECT_EQ(probeSet->GetUpdateCounter(), -1);

    // Exactly one frame: a second one could raise the counters past the 0 checked below.
    RunFrames(manager, 0); // one solve, nothing changed
    settle();
    EXPECT_EQ(system->GetUpdateCounter(), 0);
    EXPECT_EQ(probeSet->GetUpdateCounter(), 0);
    EXPECT_TRUE(m_Log.Messages(kLogTypeError).empty());
}

TEST_F(EnlightenRuntimeManagerTest, ChangedCPUShareRecreatesTheUpdateManagerOnTheNextFrame)
{
    EnlightenRuntimeManager manager;
    // A fixed count keeps the result apart from the machine's own: 4 at 25 % is 1 worker, and 4 at
    // 100 % is 4.
    manager.SetProcessorCount(4);
    m_Settings->m_RuntimeCPUUsage = 25;
    manager.UpdateGIData("");
    EXPECT_EQ(manager.GetWorkerCount(), 1);

    m_Settings->m_RuntimeCPUUsage = 100;
    manager.Update();
    EXPECT_EQ(manager.GetWorkerCount(), 4);
    EXPECT_EQ(manager.GetProperties().m_ThreadGroup->GetThreadCount(), 4);

    // Off: the frame does nothing, not even follow the share.
    m_Settings->m_GISettings.m_EnableRealtimeLightmaps = false;
    m_Settings->m_RuntimeCPUUsage = 50;
    manager.Update();
    // Half of 4 processors would be 2 workers, so a count still at 4 shows that the frame left the
    // manager alone.
    EXPECT_EQ(manager.GetWorkerCount(), 4);
}

TEST_F(EnlightenRuntimeManagerTest, MissingFilesAreReportedWithTheHashThenTheSystemIsNotAdded)
{
    // The mapping names a system, but the folder is empty, so loading it has to fail.
    AddAtlas(64, 200, {{0, 0}});
    EnlightenRuntimeManager manager;
    manager.UpdateGIData(m_Folder.string());

    const std::string loading =
        "Failed loading system data for hash: 0x" + Digits(System(0).radiositySystemHash.hash);
    ASSERT_EQ(CountMessages(loading), 1u);
    EXPECT_EQ(Digits(System(0).radiositySystemHash.hash).size(), 32u);
    EXPECT_EQ(CountMessages("Error adding system: Data not available."), 1u);
    // The position of each message in the log. Both are known to occur once, so the comparison
    // shows that the loading failure is reported before the refusal to add the system.
    size_t loadingAt = 0, addingAt = 0;
    for (size_t i = 0; i < m_Log.entries.size(); ++i)
    {
        loadingAt = m_Log.entries[i].message == loading ? i : loadingAt;
        addingAt = m_Log.entries[i].message == "Error adding system: Data not available." ? i : addingAt;
    }
    EXPECT_LT(loadingAt, addingAt);
    EXPECT_EQ(manager.GetRegisteredSystems().size(), 0u);
}

TEST_F(EnlightenRuntimeManagerTest, UpdateGIDataTwiceChangesNothingButQueuesAlbedoAndTheEnvironment)
{
    EnlightenRuntimeManager manager;
    manager.UpdateGIData("");
    // The first call may log something, so only the messages added by the second one count.
    const size_t messages = m_Log.entries.size();
    manager.UpdateGIData("");
    EXPECT_EQ(m_Log.entries.size(), messages);
    EXPECT_EQ(manager.GetRegisteredSystems().size(), 0u);
    Hash128 allOnes;
    std::memset(allOnes.bytes, 0xFF, sizeof(allOnes.bytes));
    EXPECT_TRUE(manager.GetLastEnvironmentHash() == allOnes);
}

TEST_F(EnlightenRuntimeManagerTest, TwoSystemsOfOneAtlasShareOneRGBMTexture)
{
    // Two systems in an atlas of side 64, at (0, 0) and (32, 16).
    AddAtlas(64, 200, {{0, 0}, {32, 16}});
    EnlightenRuntimeManager manager;
    AtlasTextureRecord* first = nullptr;
    AtlasTextureRecord* second = nullptr;
    auto* a = static_cast<uint8_t*>(manager.GetSystemAtlasTexture(System(0).inputSystemHash.hash, &first, 0));
    auto* b =
        static_cast<uint8_t*>(manager.GetSystemAtlasTexture(System(1).inputSystemHash.hash, &second, 0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    // Each successful GetSystemAtlasTexture call takes one reference on the shared record; the
    // caller has to give it back.
    EXPECT_EQ(first->referenceCount.load(), 2);
    EXPECT_EQ(manager.GetAtlasTextures().size(), 1u);
    EXPECT_NE(first->textures[0], 0);
    // Textures are made on demand: output 0 needs texture 0 alone, so the second RGBM and the
    // directionality texture stay 0 until output 1 asks for them.
    EXPECT_EQ(first->textures[1], 0);
    EXPECT_EQ(first->textures[2], 0);
    EXPECT_EQ(first->dirty[0], 1);
    auto* texture = dynamic_cast<Texture2D*>(Find(first->textures[0]));
    ASSERT_NE(texture, nullptr);
    EXPECT_STREQ(texture->GetName(), "Orvel GI SystemTex RGBM");
    EXPECT_EQ(texture->GetDataWidth(), 64);
    // System 1 starts 16 rows of 64 texels down and 32 texels across: 1056 texels of 4 bytes, 4224
    // bytes after system 0.
    EXPECT_EQ(b - a, (16 * 64 + 32) * 4);
    EXPECT_EQ(a, texture->GetTextureData()->GetData());
    // A full atlas row, 64 * 4 bytes; it is the same for every system in this atlas.
    EXPECT_EQ(manager.GetSystemAtlasRowBytes(System(1).inputSystemHash.hash), 256);

    // Output 3 shares texture 0; output 1 makes the second RGBM and the directionality textures.
    AtlasTextureRecord* third = nullptr;
    EXPECT_EQ(manager.GetSystemAtlasTexture(System(0).inputSystemHash.hash, &third, 3), a);
    AtlasTextureRecord* fourth = nullptr;
    EXPECT_NE(manager.GetSystemAtlasTexture(System(0).inputSystemHash.hash, &fourth, 1), nullptr);
    // Four requests, four references, even though two of them gave the same address.
    EXPECT_EQ(first->referenceCount.load(), 4);
    EXPECT_NE(first->textures[1], 0);
    EXPECT_NE(first->textures[2], 0);
    EXPECT_NE(first->textures[1], first->textures[0]);
    auto* directionality = dynamic_cast<Texture2D*>(Find(first->textures[2]));
    ASSERT_NE(directionality, nullptr);
    EXPECT_STREQ(directionality->GetName(), "Orvel GI SystemTex Directionality");
}

TEST_F(EnlightenRuntimeManagerTest, SystemsWithoutAnAtlasOrPastItsEdgeGetNoDestination)
{
    // The offset 70 lies beyond the side of 64, so a destination there would be outside the
    // texture's pixels.
    AddAtlas(64, 200, {{70, 0}});
    EnlightenRuntimeManager manager;
    AtlasTextureRecord* record = nullptr;
    EXPECT_EQ(manager.GetSystemAtlasTexture(System(0).inputSystemHash.hash, &record, 0), nullptr);
    EXPECT_EQ(record, nullptr);
    const std::vector<std::string> errors = m_Log.Messages(kLogTypeError);
    ASSERT_EQ(errors.size(), 1u);
    // The one error names both the system and the atlas, so a bad mapping entry can be traced from
    // the log.
    EXPECT_NE(errors[0].find(Digits(System(0).inputSystemHash.hash)), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(Digits(MakeHash(200))), std::string::npos) << errors[0];
    // The refused request leaves no record behind, neither in the caller's pointer nor in the
    // table.
    EXPECT_TRUE(manager.GetAtlasTextures().empty());

    // A hash the mapping does not hold gives the same null result, with a row size of 0.
    EXPECT_EQ(manager.GetSystemAtlasTexture(MakeHash(77), &record, 0), nullptr);
    EXPECT_EQ(record, nullptr);
    EXPECT_EQ(manager.GetSystemAtlasRowBytes(MakeHash(77)), 0);
}

TEST_F(EnlightenRuntimeManagerTest, AReferencedRecordKeepsItsTexturesAndAnUnreferencedOneGoesAtTheNextFrame)
{
    AddAtlas(32, 200, {{0, 0}});
    EnlightenRuntimeManager manager;
    // Needed for the frames below: without an update manager, Update does nothing and would
    // neither upload nor drop the record.
    manager.UpdateGIData("");
    AtlasTextureRecord* record = nullptr;
    ASSERT_NE(manager.GetSystemAtlasTexture(System(0).inputSystemHash.hash, &record, 0), nullptr);
    const int32_t texture = record->textures[0];

    // The call above holds a reference, so the release is refused with a message and the texture
    // lives on.
    EXPECT_FALSE(ReleaseAtlasTextures(*record));
    EXPECT_EQ(CountMessages("Attempting to release atlas texture that is in use. Cannot release texture."),
              1u);
    EXPECT_NE(Find(texture), nullptr);

    // The frame uploads the new texture once and counts it.
    manager.GetUpdateManager()->WaitForPendingUpdate();
    // Only the uploads of the coming frame should be counted, so earlier ones are cleared after
    // the running solve has finished.
    m_Device->uploads.clear();
    manager.Update();
    EXPECT_EQ(record->dirty[0], 0);
    EXPECT_EQ(manager.GetOutputTextureUpdateCount(), 1);
    EXPECT_EQ(m_Device->uploads.size(), 1u);
    manager.GetUpdateManager()->WaitForPendingUpdate();
    manager.Update();
    // The mark was reset by the previous frame and no system wrote in between, so nothing is
    // uploaded a second time.
    EXPECT_EQ(manager.GetOutputTextureUpdateCount(), 1);

    // Stands in for a system giving its reference back. The next frame erases the record along
    // with its texture, so the record pointer must not be read after it.
    record->referenceCount.store(0);
    manager.GetUpdateManager()->WaitForPendingUpdate();
    manager.Update();
    EXPECT_TRUE(manager.GetAtlasTextures().empty());
    EXPECT_EQ(Find(texture), nullptr);
}

TEST_F(EnlightenRuntimeManagerTest, PublishingGivesAnAtlasWithoutOutputTheBlackTextureAndAWarning)
{
    AddAtlas(32, 200, {{0, 0}});
    EnlightenRuntimeManager manager;
    // UpdateGIData is not called, so the atlas has no texture and publishing has to fill the gap.
    manager.PublishRealtimeLightmaps();
    const std::vector<std::string> warnings = m_Log.Messages(kLogTypeWarning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "GI output for inputsystem: " + Digits(System(0).inputSystemHash.hash) + " (" +
                               Digits(System(0).radiositySystemHash.hash) + ") is missing.");
    const LightmapSettings::RealtimeLightmapTextureIDs ids = m_Settings->GetRealtimeLightmapTextureIDs(0);
    // Black in every slot gives renderers a valid texture to sample in place of the missing
    // output.
    for (const TextureID& id : ids)
        EXPECT_EQ(id.m_ID, GetBlackTextureID().m_ID);
}

TEST_F(EnlightenRuntimeManagerTest, FalloffTableHoldsTheLightAttenuationAtTheKitsDistances)
{
    EnlightenRuntimeManager manager;
    const lkit::LightFalloffTable* table = manager.GetLightFalloffTable();
    ASSERT_NE(table, nullptr);
    // The second call returns the same table, so the pointer can be held while the manager lives.
    EXPECT_EQ(manager.GetLightFalloffTable(), table);
    EXPECT_EQ(table->m_Samples[0], 0.0f);
    EXPECT_EQ(table->m_Samples[1], 0.0f);
    // The attenuation is 1 / (1 + 25 * r * r) with r as a share of the range: r = 0.25 gives 1 /
    // 2.5625 = 0.390244.
    EXPECT_NEAR(table->m_Samples[8], 0.390244f, 1e-6f);
    EXPECT_NEAR(table->m_Samples[2], 1.0f / (1.0f + 25.0f * 0.68138516f * 0.68138516f), 1e-6f);
    // Higher samples are closer to the light: the last one is at r = 0, where the formula gives 1,
    // and the first two are cut to 0.
    EXPECT_EQ(table->m_Samples[15], 1.0f);
    // Starts at 3 because samples 0 and 1 are equal, and sample 2 has been checked by value above.
    for (int i = 3; i < 16; ++i)
        EXPECT_GT(table->m_Samples[i], table->m_Samples[i - 1]) << "sample " << i;
}

TEST_F(EnlightenRuntimeManagerTest, RendererAlbedoIsQueuedOnlyForARendererOfTheSceneMapping)
{
    EnlightenRuntimeManager manager;
    // The mapping is empty, so no renderer ID can belong to it; the call returns false and queues
    // nothing.
    EXPECT_FALSE(manager.UpdateRendererAlbedo(1234));
    EXPECT_TRUE(manager.GetPendingAlbedoRenders().empty());
}

TEST_F(EnlightenRuntimeManagerTest, LightPassSendsNewFingerprintsAndDropsTheOldOnes)
{
    EnlightenRuntimeManager manager;
    manager.UpdateGIData("");
    Light* sun = MakeGILight(1, "Sun");
    Light* lamp = MakeGILight(2, "Lamp");
    Light* baked = MakeGILight(2, "Baked");
    // Any mode but real-time keeps a light out of the pass, so two of the three lights are
    // registered.
    baked->GetWritableLightData().m_Lightmapping = 2;

    manager.UpdateLights();
    std::vector<Hash128> first = RegisteredLightHashes(manager);
    ASSERT_EQ(first.size(), 2u);
    const Hash128 unchanged = manager.GetRegisteredLights().GetContentHash();
    manager.UpdateLights();
    // The content hash covers the registered entries, so an equal hash means that the second pass
    // neither added nor removed a light.
    EXPECT_TRUE(manager.GetRegisteredLights().GetContentHash() == unchanged);

    // A new colour is a new fingerprint: the old entry goes, the new one comes.
    lamp->SetColor(ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f));
    manager.UpdateLights();
    std::vector<Hash128> second = RegisteredLightHashes(manager);
    ASSERT_EQ(second.size(), 2u);
    // Counts the new fingerprints that were there before the change: only the sun's, as the lamp's
    // old entry is gone.
    size_t kept = 0;
    for (const Hash128& hash : second)
        kept += (hash == first[0] || hash == first[1]) ? 1 : 0;
    EXPECT_EQ(kept, 1u);
    // Entries are keyed by fingerprint, so each light is found under the hash of its present
    // state.
    EXPECT_NE(manager.GetRegisteredLights().Find(ComputeLightGIHash(*sun)), nullptr);
    EXPECT_NE(manager.GetRegisteredLights().Find(ComputeLightGIHash(*lamp)), nullptr);

    // A light that stops feeding GI leaves; making the manager again sends every light again.
    sun->SetEnabled(false);
    manager.UpdateLights();
    EXPECT_EQ(manager.GetRegisteredLights().size(), 1u);
    manager.RecreateUpdateManager();
    // A new update manager knows no lights, so the registered list is emptied with it; otherwise
    // the next pass would take the lamp as already sent.
    EXPECT_TRUE(manager.GetRegisteredLights().empty());
    manager.UpdateLights();
    EXPECT_EQ(manager.GetRegisteredLights().size(), 1u);
    for (const std::string& error : m_Log.Messages(kLogTypeError))
        ADD_FAILURE() << error;
}

TEST_F(EnlightenRuntimeManagerTest, LoadedSceneRegistersOnceAndASecondUpdateGIDataChangesNothing)
{
    const SceneData scene = WriteFloorScene({{2, 1, 2, 1}});
    MakeLightProbes(scene, 1, 0);
    // The module's manager: the kit's systems reach it for their output textures.
    ModuleManager module;
    EnlightenRuntimeManager& manager = *GetRuntimeManager();
    manager.UpdateGIData(m_Folder.string());
    for (const std::string& error : m_Log.Messages(kLogTypeError))
        ADD_FAILURE() << error;
    ASSERT_EQ(manager.GetRegisteredSystems().size(), 1u);
    EXPECT_TRUE(manager.GetRegisteredSystems()[0].m_KitGuid == scene.systemGuid);
    EXPECT_TRUE(manager.GetSystemDataHash(scene.systemGuid) == scene.systemKey);
    ASSERT_EQ(manager.GetRegisteredProbeSets().size(), 1u);
    EXPECT_TRUE(manager.GetRegisteredProbeSets()[0].m_KitGuid == scene.probeSetGuid);
    // One record for each probe: the scene's set holds a single one.
    EXPECT_EQ(manager.GetProbeOutput().size(), 1u);
    EXPECT_TRUE(manager.GetPendingAlbedoRenders().Contains(scene.systemGuid));
    // Kept to compare later: the same address after the second UpdateGIData shows that the data
    // was not loaded again.
    const RadiosityData* data = manager.GetDataStore().FindSystem(scene.systemKey);
    ASSERT_NE(data, nullptr);
    // The system's output texture is in the table the lightmap settings hand to renderers.
    ASSERT_NE(manager.GetAtlasTexture(scene.systemKey, 0), nullptr);
    // The table is filled by UpdateGIData itself, before any frame has run, and the check after
    // RunFrames shows that frames keep it.
    EXPECT_EQ(m_Settings->GetRealtimeLightmapTextureIDs(0)[0].m_ID,
              manager.GetAtlasTexture(scene.systemKey, 0)->GetTextureID().m_ID);
    RunFrames(manager, 1);
    EXPECT_EQ(m_Settings->GetRealtimeLightmapTextureIDs(0)[0].m_ID,
              manager.GetAtlasTexture(scene.systemKey, 0)->GetTextureID().m_ID);

    const Hash128 systems = manager.GetRegisteredSystems().GetContentHash();
    const Hash128 probeSets = manager.GetRegisteredProbeSets().GetContentHash();
    manager.UpdateGIData(m_Folder.string());
    EXPECT_TRUE(manager.GetRegisteredSystems().GetContentHash() == systems);
    EXPECT_TRUE(manager.GetRegisteredProbeSets().GetContentHash() == probeSets);
    EXPECT_EQ(manager.GetDataStore().FindSystem(scene.systemKey), data) << "reloaded";
    EXPECT_TRUE(m_Log.Messages(kLogTypeError).empty());
    EXPECT_TRUE(m_Log.Messages(kLogTypeWarning).empty());
}

TEST_F(EnlightenRuntimeManagerTest, SolvedProbesReachTheLightProbesAndAnUnloadRemovesEverything)
{
    const SceneData scene = WriteFloorScene({{2, 1, 2, 1}});
    LightProbes* probes = MakeLightProbes(scene, 1, 0);
    MakeSun();
    ModuleManager module;
    EnlightenRuntimeManager& manager = *GetRuntimeManager();
    manager.UpdateGIData(m_Folder.string());
    // Light needs several solves to travel from the sun to the floor and on to the probe, so a few
    // frames run before the output is read.
    RunFrames(manager, 4);
    // The floor lit from above lights the probe from below: its constant term is positive.
    EXPECT_GT(manager.GetProbeOutput()[0].values[0], 0.0f);
    SphericalHarmonicsL2 evaluated;
    // The coefficients read through the probes object come from the manager's output, not from
    // SetData, which was given an empty array.
    ASSERT_TRUE(probes->GetProbeCoefficients(0, evaluated, 1.0f));
    EXPECT_GT(evaluated.sh[0], 0.0f);

    // An empty mapping and no probes object are what an unloaded scene looks like; the next
    // UpdateGIData removes whatever the settings no longer name.
    m_Settings->GetSceneMapping().Clear();
    m_Settings->m_LightProbes = 0;
    manager.UpdateGIData("");
    EXPECT_TRUE(manager.GetRegisteredSystems().empty());
    EXPECT_TRUE(manager.GetRegisteredProbeSets().empty());
    // The loaded data goes as well as the registrations, so a scene that comes back is read from
    // its files again.
    EXPECT_EQ(manager.GetDataStore().GetSystemEntryCount(), 0u);
    EXPECT_EQ(manager.GetDataStore().GetProbeSetEntryCount(), 0u);
    EXPECT_TRUE(manager.GetProbeOutput().empty());
    EXPECT_TRUE(m_Log.Messages(kLogTypeError).empty());
}

TEST_F(EnlightenRuntimeManagerTest, ProbeOutputLaidOutAgainRegistersTheStayingProbeSetAtItsNewRecords)
{
    const SceneData scene = WriteFloorScene({{2, 1, 2, 1}});
    MakeLightProbes(scene, 1, 0);
    MakeSun();
    ModuleManager module;
    EnlightenRuntimeManager& manager = *GetRuntimeManager();
    manager.UpdateGIData(m_Folder.string());
    RunFrames(manager, 2);
    ASSERT_GT(manager.GetProbeOutput()[0].values[0], 0.0f);

    // Three probes of another set now come first: the output grows and the
    // set's records move to index 3 while the set stays registered.
    LightProbes* moved = MakeLightProbes(scene, 1, 3);
    manager.UpdateGIData(m_Folder.string());
    // Three records for the other set and one for the scene's: 3 + 1 = 4.
    ASSERT_EQ(manager.GetProbeOutput().size(), 4u);
    EXPECT_EQ(manager.GetRegisteredProbeSets().size(), 1u);
    RunFrames(manager, 2);
    // The kit must now write to record 3. If the set kept its old target, the light would show up
    // in record 0, which the loop below expects to be zero.
    EXPECT_GT(manager.GetProbeOutput()[3].values[0], 0.0f);
    for (int probe = 0; probe < 3; ++probe)
        EXPECT_EQ(manager.GetProbeOutput()[size_t(probe)].values[0], 0.0f) << "probe " << probe;
    SphericalHarmonicsL2 evaluated;
    ASSERT_TRUE(moved->GetProbeCoefficients(3, evaluated, 1.0f));
    EXPECT_GT(evaluated.sh[0], 0.0f);
    // The other set has no files: reported, and not registered.
    for (const std::string& error : m_Log.Messages(kLogTypeError))
        EXPECT_TRUE(error.find(Digits(MakeHash(240))) != std::string::npos ||
                    error == "Error adding system: Data not available.")
            << error;
}

TEST_F(EnlightenRuntimeManagerTest, DebugTexturesBySizeNameAndKey)
{
    const SceneData scene = WriteFloorScene({{2, 1, 2, 1}});
    MakeLightProbes(scene, 1, 0);
    MakeSun();
    ModuleManager module;
    EnlightenRuntimeManager& manager = *GetRuntimeManager();
    manager.UpdateGIData(m_Folder.string());
    RunFrames(manager, 2);
    const Hash128& guid = scene.systemGuid;

    // The 8 x 8 output has 4 x 4 input points: 16 records, a 4 x 5 texture.
    int32_t width = 0, height = 0;
    // The buffers are filled by the kit, so they are only read after RunFrames has brought the
    // solve's input in.
    ASSERT_EQ(manager.GetInputLightingPointCount(guid), 16);
    ASSERT_TRUE(manager.GetGITextureSize(guid, 7, width, height));
    EXPECT_EQ(width, 4);
    EXPECT_EQ(height, 5);
    dynamic_array<EnlightenRuntimeManager::InputLightingRecord> records(kMemTempAlloc);
    ASSERT_TRUE(manager.ReadInputLighting(guid, records));
    ASSERT_EQ(records.size(), 16u);
    EXPECT_EQ(records[0].cluster >> 24, 1u);
    // The fourth colour component is 1 in the record read here, whatever the light.
    EXPECT_EQ(records[0].color[3], 1.0f);
    EXPECT_GT(records[5].color[0], 0.0f) << "the sun lights the floor's points";

    const struct
    {
        int32_t type;
        const char* name;
    } made[] = {{3, "Orvel GI textype:3 (8x8)"}, {7, "Orvel GI textype:7 (4x5)"}};
    for (const auto& c : made)
    {
        Texture2D* texture = manager.GetGITexture(guid, c.type);
        ASSERT_NE(texture, nullptr) << c.type;
        EXPECT_STREQ(texture->GetName(), c.name);
        // GetGITexture makes a new texture for the caller, who has to destroy it.
        DestroyObjectInstance(texture);
    }
    // Type 0 has a size, as checked next, but no texture; type 5 has neither.
    for (int32_t type : {0, 5, 6})
        EXPECT_EQ(manager.GetGITexture(guid, type), nullptr) << type;
    EXPECT_TRUE(manager.GetGITextureSize(guid, 0, width, height));
    EXPECT_EQ(width, 8);
    EXPECT_FALSE(manager.GetGITextureSize(guid, 5, width, height));

    // Output uploads change the keys of the output types only.
    const Hash128 albedo = manager.GetGITextureHash(guid, 1);
    const Hash128 irradiance = manager.GetGITextureHash(guid, 3);
    const int32_t uploads = manager.GetOutputTextureUpdateCount();
    RunFrames(manager, 2);
    // Without at least one more upload, the two key checks below would prove nothing.
    ASSERT_GT(manager.GetOutputTextureUpdateCount(), uploads);
    EXPECT_TRUE(manager.GetGITextureHash(guid, 1) == albedo);
    EXPECT_FALSE(manager.GetGITextureHash(guid, 3) == irradiance);
    EXPECT_FALSE(manager.GetGITextureHash(guid, 1) == manager.GetGITextureHash(guid, 2));
}

TEST_F(EnlightenRuntimeManagerTest, ANewUpdateManagerGetsEverySystemProbeSetAndLightAgain)
{
    const SceneData scene = WriteFloorScene({{2, 1, 2, 1}});
    MakeLightProbes(scene, 1, 0);
    MakeSun();
    ModuleManager module;
    EnlightenRuntimeManager& manager = *GetRuntimeManager();
    // Four processors at 25 % give 1 worker. The later 50 % gives 2, and this change of count is
    // what makes the frame replace the update manager.
    manager.SetProcessorCount(4);
    m_Settings->m_RuntimeCPUUsage = 25;
    manager.UpdateGIData(m_Folder.string());
    RunFrames(manager, 1);
    ASSERT_EQ(manager.GetRegisteredLights().size(), 1u);
    const RadiosityData* data = manager.GetDataStore().FindSystem(scene.systemKey);

    m_Settings->m_RuntimeCPUUsage = 50;
    RunFrames(manager, 2);
    EXPECT_EQ(manager.GetWorkerCount(), 2);
    EXPECT_EQ(manager.GetRegisteredSystems().size(), 1u);
    EXPECT_EQ(manager.GetRegisteredProbeSets().size(), 1u);
    EXPECT_EQ(manager.GetRegisteredLights().size(), 1u);
    // Only the kit's side is built anew; the loaded data stays in the store at the same address,
    // and the new manager is fed from it.
    EXPECT_EQ(manager.GetDataStore().FindSystem(scene.systemKey), data) << "kept loaded";
    EXPECT_GT(manager.GetProbeOutput()[0].values[0], 0.0f);
    for (const std::string& error : m_Log.Messages(kLogTypeError))
        ADD_FAILURE() << error;
}

TEST(EnlightenRuntimeManagerFolders, SceneGIDataLiesInTheGIFolderBesideTheScene)
{
    EXPECT_EQ(GetSceneGIDataFolder("Levels/Forest.scene"), "Levels/GI/Forest");
    EXPECT_EQ(GetSceneGIDataFolder("Levels/Forest"), "Levels/GI/Forest");
    // Only the last extension is cut, so a dot inside the scene's name stays.
    EXPECT_EQ(GetSceneGIDataFolder("Assets/Scenes/A.b.scene"), "Assets/Scenes/GI/A.b");
}

TEST_F(EnlightenRuntimeManagerTest, ModuleOffersTheManagerFromStartToCleanup)
{
    // The test program's module start may have made one already.
    const bool wasCreated = IsRuntimeManagerCreated();
    if (wasCreated)
        CleanupGIModule();
    // Kept from before the start, since the module overwrites both; they go back at the end so
    // that later tests find what was there.
    IEnlighten* previous = GetIEnlighten();
    PlayerLoopHook previousHook = GetPlayerLoopCallbacks().hooks[kHookRealtimeGI];
    EXPECT_EQ(GetRuntimeManager(), nullptr);

    InitializeGIModule();
    ASSERT_TRUE(IsRuntimeManagerCreated());
    EXPECT_EQ(GetIEnlighten(), GetRuntimeManager());
    EXPECT_EQ(GetPlayerLoopCallbacks().hooks[kHookRealtimeGI], &GIModuleUpdate);
    // The hook's function can be called directly, even though no UpdateGIData has run and the
    // manager is idle.
    GIModuleUpdate();

    CleanupGIModule();
    EXPECT_FALSE(IsRuntimeManagerCreated());
    EXPECT_EQ(GetRuntimeManager(), nullptr);
    EXPECT_EQ(GetIEnlighten(), nullptr);
    EXPECT_EQ(GetPlayerLoopCallbacks().hooks[kHookRealtimeGI], nullptr);
    SetIEnlighten(previous);
    GetPlayerLoopCallbacks().hooks[kHookRealtimeGI] = previousHook;
    if (wasCreated)
        InitializeGIModule();
}
} // namespace
