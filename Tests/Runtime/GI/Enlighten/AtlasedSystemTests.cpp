/*
 * Checks that the output textures an AtlasedSystem makes write straight into the system's own part
 * of a shared atlas texture. The fixture puts one atlas and one system in the lightmap settings,
 * then starts the GI module, whose manager looks up the atlas by the system's guid. The tests
 * follow the resulting record: creating outputs adds references and aims updaters at the pixels,
 * committing sets dirty marks, and destroying a system gives its references back. The last test
 * drives the same path from an HLRTManager on worker threads and decodes the solved texels.
 */
#include "Runtime/GI/Enlighten/AtlasedSystem.h"

#include "Platform/LightingKitLinux/KitMemory.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/GI/Enlighten/AtlasTextureRecord.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/GIGuid.h"
#include "Runtime/GI/Enlighten/GIObjectLookups.h"
#include "Runtime/GI/Enlighten/HLRTManager.h"
#include "Runtime/GI/Enlighten/HLRTThreadGroup.h"
#include "Runtime/GI/Enlighten/OrvelGPUTextureUpdater.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Interfaces/ModuleInterfaces.h"
#include "Runtime/Lightmapping/LightmapSettings.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Tests/Platform/LightingKitLinux/KitTestScenes.h"
#include "Tests/Runtime/Graphics/Textures/Texture2DTestSupport.h"
#include "Tests/Runtime/Scene/SceneTestSupport.h"

#include <gtest/gtest.h>

namespace
{
Hash128 MakeHash(uint8_t seed)
{
    // Bytes run upwards from the seed, so MakeHash(1) holds 1 to 16 and MakeHash(101) holds 101 to
    // 116; different seeds always give different hashes.
    Hash128 hash;
    for (int i = 0; i < 16; ++i)
        hash.bytes[i] = uint8_t(seed + i);
    return hash;
}

// The GI module started afresh over lightmap settings holding one atlas of
// side 64 with a system at (8, 4), a capturing device current; whatever the
// test program had of the module before is put back afterwards.
class AtlasedSystemTest : public SceneFixture
{
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        m_PreviousDevice = PeekGfxDevice();
        m_Device = OrvelNew<TextureCapturingDevice>(kMemGfxDevice);
        SetGfxDevice(m_Device);
        m_Settings = static_cast<LightmapSettings*>(
            Object::Produce(LightmapSettings::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        m_Settings->Reset();
        GetManagerTable().SetManager(kLightmapSettingsSlot, m_Settings);
        EnlightenSceneMapping& mapping = m_Settings->GetSceneMapping();
        EnlightenSystemAtlasInformation atlas;
        atlas.atlasSize = kSide;
        atlas.atlasHash.hash = MakeHash(200);
        mapping.m_SystemAtlases.push_back(atlas);
        EnlightenSystemInformation system;
        system.atlasOffsetX = 8;
        system.atlasOffsetY = 4;
        system.inputSystemHash.hash = MakeHash(1);
        system.radiositySystemHash.hash = MakeHash(101);
        mapping.m_Systems.push_back(system);
        // The interface pointer and the loop hook are read before the cleanup below, because
        // CleanupGIModule sets both to null and TearDown has to put them back.
        m_WasCreated = IsRuntimeManagerCreated();
        m_PreviousEnlighten = GetIEnlighten();
        m_PreviousHook = GetPlayerLoopCallbacks().hooks[kHookRealtimeGI];
        if (m_WasCreated)
            CleanupGIModule();
        // The module starts only once the device, the settings and the mapping are in place, so
        // that its manager finds the test's atlas.
        InitializeGIModule();
        // The same seed as the mapping's inputSystemHash: this match is what leads the system to
        // its atlas entry and its offset (8, 4).
        m_Core.m_SystemGuid = GIGuidFromHash(MakeHash(1));
        m_Core.m_OutputWidth = 16;
        m_Core.m_OutputHeight = 8;
        m_Info.m_Core = &m_Core;
    }
    void TearDown() override
    {
        // The fixture's own module stops first, while its settings and device still exist. The
        // saved pointers go back next, and if a module ran before, InitializeGIModule then
        // replaces them with those of a fresh manager.
        CleanupGIModule();
        SetIEnlighten(m_PreviousEnlighten);
        GetPlayerLoopCallbacks().hooks[kHookRealtimeGI] = m_PreviousHook;
        if (m_WasCreated)
            InitializeGIModule();
        GetManagerTable().SetManager(kLightmapSettingsSlot, nullptr);
        SceneFixture::TearDown();
        // The previous device becomes current before the capturing one is deleted, so the current
        // device is not left pointing at freed memory.
        SetGfxDevice(m_PreviousDevice);
        OrvelDelete(m_Device, kMemGfxDevice);
    }
    // The kit destroys its systems in place and frees them through its memory.
    static void Destroy(AtlasedSystem* system)
    {
        system->~AtlasedSystem();
        lkit::AlignedFree(system, "CpuSystem");
    }
    static OrvelGPUTextureUpdater& UpdaterOf(lkit::IGpuTexture* texture)
    {
        // The cast is unchecked, so this is only for textures whose updater is an
        // OrvelGPUTextureUpdater, as those from CreateOutputTexture are.
        return *static_cast<OrvelGPUTextureUpdater*>(texture->GetUpdater());
    }

    static constexpr int32_t kSide = 64;
    lkit::RadSystemCore m_Core;
    lkit::SystemCreateInfo m_Info;
    LightmapSettings* m_Settings = nullptr;
    TextureCapturingDevice* m_Device = nullptr;
    GfxDevice* m_PreviousDevice = nullptr;
    IEnlighten* m_PreviousEnlighten = nullptr;
    PlayerLoopHook m_PreviousHook = nullptr;
    bool m_WasCreated = false;
};

TEST_F(AtlasedSystemTest, EachOutputWritesAtTheSystemsCornerOfItsAtlasTextureAndHoldsAReference)
{
    auto* system = new AtlasedSystem(m_Info);
    lkit::IGpuTexture* irradiance = system->CreateOutputTexture(0, lkit::kTextureKindIrradianceRGBM);
    ASSERT_NE(irradiance, nullptr);
    AtlasTextureRecord* record = system->GetAtlasRecord();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->referenceCount.load(), 1);
    auto* texture = dynamic_cast<Texture2D*>(FindObjectByInstanceID(record->textures[0]));
    ASSERT_NE(texture, nullptr);
    uint8_t* pixels = texture->GetTextureData()->GetData();
    OrvelGPUTextureUpdater& updater = UpdaterOf(irradiance);
    // The corner (8, 4) in a 64-texel row of 4 bytes each: 4 * 64 * 4 = 1024 bytes down plus 8 * 4
    // = 32 across, 1056 in all.
    EXPECT_EQ(updater.GetDestination(), pixels + 4 * kSide * 4 + 8 * 4);
    // The pitch is that of the whole atlas row, 256 bytes, not the 64 bytes of the system's own 16
    // texels; otherwise the second row would land beside the first.
    EXPECT_EQ(updater.GetRowPitch(), kSide * 4);
    EXPECT_EQ(updater.GetWidth(), 16);
    EXPECT_EQ(updater.GetHeight(), 8);
    EXPECT_EQ(updater.GetOutputIndex(), 0);

    // Output 1 writes into the atlas's second RGBM texture, under one more reference.
    lkit::IGpuTexture* second = system->CreateOutputTexture(1, lkit::kTextureKindIrradianceRGBM);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(system->GetAtlasRecord(), record);
    EXPECT_EQ(record->referenceCount.load(), 2);
    EXPECT_NE(UpdaterOf(second).GetDestination(), updater.GetDestination());
    // Asking again for an output gives back the first texture's reference.
    system->CreateOutputTexture(1, lkit::kTextureKindIrradianceRGBM);
    EXPECT_EQ(record->referenceCount.load(), 2);

    Destroy(system);
    // The record can still be read here because an unreferenced one stays in the manager's table
    // until the next frame, and no frame runs in this test.
    EXPECT_EQ(record->referenceCount.load(), 0);
}

TEST_F(AtlasedSystemTest, CommittingMarksTheAtlasTextureOfEachUpdatedOutput)
{
    auto* system = new AtlasedSystem(m_Info);
    // Outputs 0 and 3 share the atlas's texture 0 while output 1 has texture 1, so these three
    // cover both a shared texture and a separate one.
    for (int32_t index : {0, 1, 3})
        ASSERT_NE(system->CreateOutputTexture(index, lkit::kTextureKindIrradianceRGBM), nullptr);
    AtlasTextureRecord& record = *system->GetAtlasRecord();
    // Making a texture already marks it dirty, and no frame runs here to reset the marks, so each
    // case has to start by clearing them.
    const auto clear = [&] { std::fill(std::begin(record.dirty), std::end(record.dirty), uint8_t(0)); };
    const auto dirty = [&] { return std::vector<int>(std::begin(record.dirty), std::end(record.dirty)); };
    const struct
    {
        // The output indices reported as updated, then the expected mark of each of the three
        // textures. Updating output 3 marks texture 0, and texture 2 stays unmarked throughout.
        std::vector<int32_t> updated;
        std::vector<int> dirty;
    } cases[] = {
        {{}, {0, 0, 0}}, {{1}, {0, 1, 0}}, {{0}, {1, 0, 0}}, {{3}, {1, 0, 0}}, {{0, 1}, {1, 1, 0}},
    };
    for (const auto& c : cases)
    {
        clear();
        for (int32_t index : c.updated)
            system->SetOutputUpdated(index);
        system->CommitOutput();
        EXPECT_EQ(dirty(), c.dirty) << c.updated.size();
        // A commit uses up the updated flags; a flag left set would mark its texture again at the
        // next commit.
        for (int32_t index = 0; index < lkit::kOutputCount; ++index)
            EXPECT_FALSE(system->IsOutputUpdated(index));
    }
    Destroy(system);
}

TEST_F(AtlasedSystemTest, ASystemWithoutTexturesGivesBackNoReference)
{
    auto* holder = new AtlasedSystem(m_Info);
    ASSERT_NE(holder->CreateOutputTexture(0, lkit::kTextureKindIrradianceRGBM), nullptr);
    AtlasTextureRecord* record = holder->GetAtlasRecord();
    // Built from the same info as the holder, so it maps to the same atlas, but it never asks for
    // an output. Its destructor must leave the holder's reference alone: the count stays 1.
    auto* empty = new AtlasedSystem(m_Info);
    Destroy(empty);
    EXPECT_EQ(record->referenceCount.load(), 1);
    Destroy(holder);
    EXPECT_EQ(record->referenceCount.load(), 0);
}

// A system the atlas table does not hold (or no runtime manager at all)
// still gets its textures, writing nowhere, and holds no record.
TEST_F(AtlasedSystemTest, WithoutAnAtlasEntryTheTextureIsMadeWithANullDestination)
{
    // No system in the mapping has this hash, so the lookup fails in the first pass even with a
    // manager running; the second pass runs without a manager.
    m_Core.m_SystemGuid = GIGuidFromHash(MakeHash(77));
    for (const bool withManager : {true, false})
    {
        SCOPED_TRACE(withManager);
        if (!withManager)
            CleanupGIModule();
        auto* system = new AtlasedSystem(m_Info);
        for (int32_t index : {0, 1, 4})
        {
            lkit::IGpuTexture* texture = system->CreateOutputTexture(index, lkit::kTextureKindIrradianceRGBM);
            ASSERT_NE(texture, nullptr) << index;
            EXPECT_EQ(system->GetOutputTexture(index), texture);
            OrvelGPUTextureUpdater& updater = UpdaterOf(texture);
            EXPECT_EQ(updater.GetDestination(), nullptr);
            EXPECT_EQ(updater.GetRowPitch(), 0);
            EXPECT_EQ(updater.GetFormatTag(), 5);
            EXPECT_TRUE(UpdaterOf(texture).IsKind(lkit::kTextureKindIrradianceRGBM));
        }
        // Output 4 was made above, while 5 and -1 lie outside the range and give null.
        EXPECT_EQ(system->CreateOutputTexture(5, 6), nullptr);
        EXPECT_EQ(system->CreateOutputTexture(-1, 6), nullptr);
        EXPECT_EQ(system->GetAtlasRecord(), nullptr);
        // With no record to mark, a commit still has to clear the flag and must not reach through
        // the null record.
        system->SetOutputUpdated(0);
        system->CommitOutput();
        EXPECT_FALSE(system->IsOutputUpdated(0));
        Destroy(system);
    }
    // The second pass stopped the module, and TearDown stops it once more, so it is started again
    // to keep the calls paired.
    InitializeGIModule();
}
// The engine's update manager on its worker threads makes AtlasedSystems,
// and a solve of an open floor under a uniform sky of 1 lands as RGBM 1 in
// the system's 8 x 8 block of its atlas texture, which is marked for upload;
// the rest of the atlas stays zero. Releasing the manager gives back every
// reference the system held.
using AtlasedSystemThreaded = AtlasedSystemTest;
TEST_F(AtlasedSystemThreaded, TheSolveLandsInTheSystemsBlockOfItsAtlas)
{
    const lkit::GeoGuid floorGuid{2, 2};
    EnlightenSceneMapping& mapping = m_Settings->GetSceneMapping();
    EnlightenSystemAtlasInformation atlas;
    atlas.atlasSize = 16;
    atlas.atlasHash.hash = MakeHash(210);
    mapping.m_SystemAtlases.push_back(atlas);
    EnlightenSystemInformation entry;
    // SetUp's atlas has index 0, so the one pushed above is index 1.
    entry.atlasIndex = 1;
    entry.atlasOffsetX = 4;
    entry.atlasOffsetY = 2;
    entry.inputSystemHash.hash = HashFromGIGuid(floorGuid);
    entry.radiositySystemHash.hash = MakeHash(111);
    mapping.m_Systems.push_back(entry);

    lkit::PrecomputeSystemInput floor;
    floor.m_SystemGuid = floorGuid;
    floor.m_OutputWidth = 8;
    floor.m_OutputHeight = 8;
    floor.m_Instances.push_back(
        lkit::test::Quad(1, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0, 1}, {0.5f, 0.5f, 0.5f}));
    lkit::PrecomputeScene input;
    input.m_Systems.push_back(floor);
    lkit::test::SolvedScene scene;
    std::string error;
    ASSERT_TRUE(lkit::Precompute(input, scene.m_Systems, scene.m_ProbeSets, error)) << error;
    const lkit::PrecomputedSystem& solved = scene.m_Systems[0];

    // The group is made before the manager that works on it and released after it, since the
    // manager's properties hold a plain pointer to it.
    HLRTThreadGroup* group = new HLRTThreadGroup(2);
    lkit::UpdateManagerProperties properties;
    properties.m_ThreadGroup = group;
    HLRTManager* manager = HLRTManager::Create(properties);
    ASSERT_NE(manager, nullptr);
    lkit::BaseSystem* base =
        manager->AllocateSystem(solved.m_Core, solved.m_InputWorkspace, solved.m_Visibility.data(), 1);
    auto* system = dynamic_cast<AtlasedSystem*>(base);
    ASSERT_NE(system, nullptr);
    EXPECT_TRUE(manager->EnqueueAddSystem(base));
    // 8 * 8 * 6 * 4 = 1536 floats, all 1; the vector lives until the end of the test, well past
    // the solves that use it.
    const std::vector<float> sky(size_t(8 * 8 * 6 * 4), 1.0f);
    const lkit::GeoGuid skyGuid{0, 8};
    manager->EnqueueUpdateEnvironment(lkit::UpdateEnvironmentInfo{skyGuid, sky.data(), 8});
    manager->EnqueueSetSystemEnvironment(floorGuid, skyGuid);
    manager->FlushAndWait();
    for (int32_t update = 0; update < 3; ++update)
    {
        // Each update is waited for before the next, so no worker is still writing when the pixels
        // are read below.
        manager->Update();
        manager->WaitForPendingUpdate();
    }
    AtlasTextureRecord* record = system->GetAtlasRecord();
    ASSERT_NE(record, nullptr);
    // Still marked, because only the runtime manager's frame uploads and resets it, and this test
    // updates the HLRTManager alone.
    EXPECT_EQ(record->dirty[0], 1);
    auto* texture = dynamic_cast<Texture2D*>(FindObjectByInstanceID(record->textures[0]));
    ASSERT_NE(texture, nullptr);
    const uint8_t* pixels = texture->GetTextureData()->GetData();
    size_t wrong = 0;
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x)
        {
            const uint8_t* p = pixels + (size_t(y) * 16 + size_t(x)) * 4;
            // The corner (4, 2) plus 8 texels each way: x from 4 to 11 and y from 2 to 9.
            const bool inside = x >= 4 && x < 12 && y >= 2 && y < 10;
            for (int32_t c = 0; c < 3; ++c)
            {
                // RGBM with a range of 5: alpha 51 and colour 255 give 5 * 0.2 * 1 = 1, the
                // expected value inside the block.
                const float decoded = 5.0f * (p[3] / 255.0f) * (p[c] / 255.0f);
                // The increment runs for each channel that is off by more than 0.05, so wrong
                // counts them all while only the first three are printed.
                if (std::abs(decoded - (inside ? 1.0f : 0.0f)) > 0.05f && wrong++ < 3)
                    ADD_FAILURE() << "texel " << x << ", " << y << ": " << decoded;
            }
        }
    EXPECT_EQ(wrong, 0u);
    // Releasing the manager destroys its systems, which brings the count to 0 without a call to
    // Destroy.
    manager->Release();
    EXPECT_EQ(record->referenceCount.load(), 0);
    group->Release();
}
} // namespace
