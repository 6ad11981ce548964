/*
 * Exercises the store that owns loaded GI records, keyed by the hash of their system or probe set.
 * A load puts data into an entry and its hash into the set of new ones; CommitNewData moves the
 * hash to the loaded set, and a failed load or a removal takes out the entry together with its
 * records. Tests that watch memory create a CountingKitAllocator and look at its counts around
 * these steps. Work buffers are a second stage: RadiosityData makes them on request from records
 * already loaded.
 */
#include "Runtime/GI/Enlighten/GIDataStore.h"

#include "Platform/LightingKitLinux/Records.h"
#include "Runtime/GI/Enlighten/ProbeSetPositions.h"
#include "Tests/Platform/LightingKitLinux/CountingKitAllocator.h"
#include "Tests/Runtime/GI/Enlighten/GIDataTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using gitest::MakeHash;

class GIDataStoreTest : public gitest::GIDataFolderTest
{
protected:
    // Loads a system's four parts in turn and stops at the first failure, because && skips the
    // calls after it. The store has then dropped the entry, so the caller has nothing to undo.
    bool LoadSystem(GIDataStore& store)
    {
        const std::string folder = m_Folder.Path();
        return store.LoadSystemInputWorkspace(folder, m_System) &&
               store.LoadSystemVisibility(folder, m_System) && store.LoadSystemCore(folder, m_System) &&
               store.LoadSystemMaterialData(folder, m_System);
    }
};

TEST_F(GIDataStoreTest, LoadedDataIsNewUntilCommittedAndGoesWhenNoLongerWanted)
{
    // Declared outside the store's block, so the counter is still there when the store's
    // destructor runs.
    lkit::test::CountingKitAllocator memory;
    {
        GIDataStore store;
        ASSERT_TRUE(LoadSystem(store));
        ASSERT_TRUE(store.LoadProbeSet(m_Folder.Path(), m_ProbeSet));
        RadiosityData* data = store.FindSystem(m_System);
        ASSERT_NE(data, nullptr);
        EXPECT_NE(data->inputWorkspace, nullptr);
        EXPECT_NE(data->visibilityData, nullptr);
        EXPECT_NE(data->system, nullptr);
        EXPECT_NE(data->materialData, nullptr);
        // The four calls in LoadSystem fill six fields: the texture and the texel groups have no
        // load call of their own here.
        EXPECT_NE(data->rgbxTexture, nullptr);
        EXPECT_NE(data->texelGroups, nullptr);
        ASSERT_NE(store.FindProbeSet(m_ProbeSet), nullptr);
        EXPECT_EQ(store.FindProbeSet(m_ProbeSet)->positions->positions.size(), 2u);
        EXPECT_TRUE(store.GetNewSystems().Contains(m_System));
        EXPECT_TRUE(store.GetLoadedSystems().empty());

        store.CommitNewData();
        EXPECT_TRUE(store.GetLoadedSystems().Contains(m_System));
        EXPECT_TRUE(store.GetLoadedProbeSets().Contains(m_ProbeSet));
        EXPECT_TRUE(store.GetNewSystems().empty());
        // Capacity 0 and not just size 0: committing also gives back the new set's memory.
        EXPECT_EQ(store.GetNewSystems().capacity(), 0u);

        // Wanted as it is: nothing goes. Wanted empty: everything does.
        GIDataStore::KeySet wanted;
        wanted.Insert(m_System);
        store.RemoveSystemsNotIn(wanted);
        EXPECT_NE(store.FindSystem(m_System), nullptr);
        GIDataStore::KeySet none;
        store.RemoveSystemsNotIn(none);
        store.RemoveProbeSetsNotIn(none);
        EXPECT_EQ(store.FindSystem(m_System), nullptr);
        EXPECT_EQ(store.FindProbeSet(m_ProbeSet), nullptr);
        EXPECT_TRUE(store.GetLoadedSystems().empty());
        // The store is still alive, so this count shows that removal itself releases the records,
        // without waiting for the destructor.
        EXPECT_EQ(memory.Live(), 0);
        EXPECT_TRUE(Errors().empty());
    }
}

TEST_F(GIDataStoreTest, ASystemMissingItsTextureLeavesNoEntry)
{
    // The texture is read as part of LoadSystemCore, so that is the call that fails. It also takes
    // away the workspace and visibility data loaded before it.
    RemoveFile(m_System, "rgb");
    GIDataStore store;
    const std::string folder = m_Folder.Path();
    ASSERT_TRUE(store.LoadSystemInputWorkspace(folder, m_System));
    ASSERT_TRUE(store.LoadSystemVisibility(folder, m_System));
    EXPECT_FALSE(store.LoadSystemCore(folder, m_System));
    EXPECT_EQ(store.FindSystem(m_System), nullptr);
    EXPECT_EQ(store.GetSystemEntryCount(), 0u);
    EXPECT_FALSE(store.GetNewSystems().Contains(m_System));
    EXPECT_EQ(Errors().size(), 1u);
}

// A failed core, a failed first file or a failed probe-set file: the entry
// goes, so nothing stays half-loaded and a later load tries again.
TEST_F(GIDataStoreTest, AnyFailedLoadTakesTheEntryOutAndReleasesItsRecords)
{
    lkit::test::CountingKitAllocator memory;
    GIDataStore store;
    const std::string folder = m_Folder.Path();
    std::vector<uint8_t> core = ReadBytes(m_System, "rsc.neo");
    std::vector<uint8_t> damaged = core;
    // Byte 4 belongs to the core's version field, and flipping its lowest bit gives a version the
    // reader refuses.
    damaged[4] ^= 1;
    WriteBytes(m_System, "rsc.neo", damaged);
    ASSERT_TRUE(store.LoadSystemInputWorkspace(folder, m_System));
    EXPECT_FALSE(store.LoadSystemCore(folder, m_System));
    EXPECT_EQ(store.FindSystem(m_System), nullptr);
    // The workspace had loaded without trouble; a count of 0 shows that it was released along with
    // the refused core.
    EXPECT_EQ(memory.Live(), 0);

    // With the intact file back, a full load under the same hash succeeds, so the failure left
    // nothing behind that blocks it.
    WriteBytes(m_System, "rsc.neo", core);
    EXPECT_TRUE(LoadSystem(store));

    // The probe set's core file is still intact; losing one of its two files is enough to lose the
    // entry.
    RemoveFile(m_ProbeSet, "pos");
    EXPECT_FALSE(store.LoadProbeSet(folder, m_ProbeSet));
    EXPECT_EQ(store.FindProbeSet(m_ProbeSet), nullptr);
    EXPECT_FALSE(store.GetNewProbeSets().Contains(m_ProbeSet));
}

TEST_F(GIDataStoreTest, ReloadingAFieldReleasesTheOldRecordAndTheStoreReleasesWhatItHolds)
{
    lkit::test::CountingKitAllocator memory;
    {
        GIDataStore store;
        ASSERT_TRUE(LoadSystem(store));
        // The live count with one full set of records. After the two reloads it must be the same:
        // a higher number would mean that an old record was kept beside the new one.
        const int64_t live = memory.Live();
        ASSERT_TRUE(store.LoadSystemInputWorkspace(m_Folder.Path(), m_System));
        ASSERT_TRUE(store.LoadSystemVisibility(m_Folder.Path(), m_System));
        EXPECT_EQ(memory.Live(), live);
        // Makes a work buffer, so that the release at the end of the block deals with one as well
        // as with loaded records.
        ASSERT_NE(store.FindSystem(m_System)->GetAlbedoBuffer(), nullptr);
        ASSERT_TRUE(store.LoadProbeSet(m_Folder.Path(), m_ProbeSet));
    }
    EXPECT_EQ(memory.Live(), 0);
}

TEST_F(GIDataStoreTest, WorkBuffersAreMadeOnFirstUseAtHalfTheOutputSize)
{
    GIDataStore store;
    ASSERT_TRUE(LoadSystem(store));
    RadiosityData* data = store.FindSystem(m_System);
    // Peek answers what exists without making it, so it is null until the first Get call.
    EXPECT_EQ(data->PeekAlbedoTextureData(), nullptr);
    int32_t width = 0, height = 0;
    // The floor system has 8 x 8 output texels, which gives 4 x 4 here.
    ASSERT_TRUE(data->GetAlbedoTextureSize(width, height));
    EXPECT_EQ(width, 4);
    EXPECT_EQ(height, 4);
    uint8_t* albedo = data->GetAlbedoTextureData();
    ASSERT_NE(albedo, nullptr);
    // 4 x 4 texels of 4 bytes are 64 bytes, and a new buffer starts with them at zero.
    EXPECT_EQ(std::count(albedo, albedo + 4 * 4 * 4, 0), 4 * 4 * 4);
    // Asking for the albedo data made the emissive data too, although nothing has asked for that
    // yet.
    EXPECT_NE(data->PeekEmissiveTextureData(), nullptr);
    EXPECT_NE(data->GetDynamicMaterialWorkspace(), nullptr);
    EXPECT_NE(data->GetEmissiveBuffer(), nullptr);
    // Made once: a second ask answers the same buffer.
    EXPECT_EQ(data->GetAlbedoTextureData(), albedo);

    // With no records loaded there is no output size to halve, so the call answers false.
    RadiosityData lonely;
    EXPECT_FALSE(lonely.GetAlbedoTextureSize(width, height));
}

TEST_F(GIDataStoreTest, ASystemWithoutMaterialDataHasNoWorkBuffersAndAllocatesNone)
{
    GIDataStore store;
    const std::string folder = m_Folder.Path();
    ASSERT_TRUE(store.LoadSystemInputWorkspace(folder, m_System));
    ASSERT_TRUE(store.LoadSystemCore(folder, m_System));
    // Created after the loads, so Total() counts just what GetEmissiveBuffer asks for.
    lkit::test::CountingKitAllocator memory;
    EXPECT_EQ(store.FindSystem(m_System)->GetEmissiveBuffer(), nullptr);
    EXPECT_EQ(memory.Total(), 0);
}

TEST(GIDataStoreSetsTest, CommitRemoveAndDifferenceKeepTheSetsFlags)
{
    GIDataStore store;
    // An empty commit still marks the loaded set changed.
    store.CommitNewData();
    EXPECT_TRUE(store.GetLoadedSystems().IsUnsorted());
    EXPECT_TRUE(store.GetLoadedSystems().IsHashStale());
    // A hash in the loaded set without an entry still leaves both sets.
    store.GetLoadedSystems().Insert(MakeHash(1, 1));
    store.GetNewSystems().Insert(MakeHash(1, 1));
    store.RemoveSystem(MakeHash(1, 1));
    EXPECT_FALSE(store.GetLoadedSystems().Contains(MakeHash(1, 1)));
    EXPECT_FALSE(store.GetNewSystems().Contains(MakeHash(1, 1)));

    // The same three hashes go in by rising and by falling order, so the first comparison also
    // shows that insertion order does not count as a difference.
    HashedSortedSet<Hash128> current, wanted;
    for (uint8_t i = 1; i <= 3; ++i)
        current.Insert(MakeHash(i, 0));
    for (uint8_t i = 3; i >= 1; --i)
        wanted.Insert(MakeHash(i, 0));
    dynamic_array<Hash128> added, removed;
    EXPECT_EQ(ComputeGuidSetDifference(current, wanted, added, removed), 0u);
    // By first byte, wanted becomes {1, 3, 9} against {1, 2, 3}: 9 is added and 2 removed, and the
    // returned 2 is the length of both lists together.
    wanted.Remove(MakeHash(2, 0));
    wanted.Insert(MakeHash(9, 0));
    EXPECT_EQ(ComputeGuidSetDifference(current, wanted, added, removed), 2u);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0], MakeHash(9, 0));
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0], MakeHash(2, 0));
}
} // namespace
