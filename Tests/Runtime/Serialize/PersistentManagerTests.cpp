/*
 * Checks how the persistent manager hands out and resolves instance IDs, how it loads objects
 * singly, in batches, as whole files or as scenes, and how it reports, closes and reopens files.
 * Typically a test writes a file into the fixture's temporary folder, turns its path and a local
 * ID into an instance ID, loads through that and compares with what was stored. The three suite
 * names are aliases of one fixture, so each test starts with a new manager. Objects from the
 * threaded calls stay pending until they are integrated, after which Find returns them.
 */
#include "PersistentManagerTestSupport.h"

#include "Runtime/BaseClasses/AfterLoadQueue.h"
#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/SystemMemoryReservation.h"
#include "Runtime/Serialize/SerializedObjectCopy.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <fstream>
#include <vector>

using namespace persisttest;

namespace
{
void FillAsset(PMAsset& asset, const char* name, int32_t value)
{
    asset.SetName(name);
    asset.m_Value = value;
}

// Assets at the given local IDs, named "A<id>" with value id x 10.
SerializedFileWriter& AddAssets(SerializedFileWriter& writer, std::initializer_list<int64_t> localIDs)
{
    for (int64_t id : localIDs)
    {
        PMAsset asset;
        FillAsset(asset, ("A" + std::to_string(id)).c_str(), static_cast<int32_t>(id * 10));
        writer.AddObject(id, asset);
    }
    return writer;
}

// Gives null for a missing object and for one of another class, so a single null check covers
// both; PMHolder and PMDereferencer pass, being derived from PMAsset.
PMAsset* AsAsset(Object* object)
{
    return object != nullptr && object->IsDerivedFrom(PMAsset::kClassID) ? static_cast<PMAsset*>(object)
                                                                         : nullptr;
}

using PersistentManagerIDsThreaded = PersistentManagerTest;

TEST_F(PersistentManagerIDsThreaded, PathsIgnoreLetterCaseAndKeepTheirFirstSpelling)
{
    Manager().Lock();
    const int32_t index = Manager().InsertPathName("Assets/Level.Assets", true);
    EXPECT_EQ(Manager().InsertPathName("assets/level.assets", true), index);
    // With false the call looks a path up: a known one gives its index in whatever letter case, an
    // unknown one gives -1.
    EXPECT_EQ(Manager().InsertPathName("ASSETS/LEVEL.ASSETS", false), index);
    EXPECT_EQ(Manager().InsertPathName("other", false), -1);
    EXPECT_STREQ(Manager().PathIDToPathName(index).c_str(), "Assets/Level.Assets");
    Manager().Unlock();
}

TEST_F(PersistentManagerIDsThreaded, FileIDsCountFromTwoAndContinueAboveTheGlobalManagers)
{
    // IDs follow the order of the requests, in steps of 2, and not the local ID: ("a", 1) gets 2,
    // ("a", 7) gets 4, and asking for "A" finds the first entry again. The test writes no such
    // file, so having an ID doesn't mean that the object exists.
    EXPECT_EQ(Manager().InstanceIDForPathAndLocalID("a", 1), 2);
    EXPECT_EQ(Manager().InstanceIDForPathAndLocalID("a", 7), 4);
    EXPECT_EQ(Manager().InstanceIDForPathAndLocalID("A", 1), 2);
    // Moves the counters past the low range without voiding IDs already given: the next file ID is
    // 10002, Object::NextInstanceID gives -10002, and 4 still maps to local ID 7 below.
    Manager().ReserveLowInstanceIDs();
    EXPECT_EQ(Manager().InstanceIDForPathAndLocalID("b", 1), 10002);
    EXPECT_EQ(Object::NextInstanceID(), -10002);

    FileObjectKey key;
    ASSERT_TRUE(Manager().InstanceIDToFileObjectKey(4, key));
    EXPECT_EQ(key.localObjectID, 7);
    // 6 falls between the last low ID given, 4, and the next one, 10002, so it has no entry. The
    // failed lookup also overwrites the key, which still held the result for 4.
    EXPECT_FALSE(Manager().InstanceIDToFileObjectKey(6, key));
    EXPECT_EQ(key.serializedFileIndex, -1);
}

TEST_F(PersistentManagerIDsThreaded, FileReferencesResolveThroughTheReadingFilesExternals)
{
    SerializedFileWriter writer{SerializedFileWriteSettings()};
    AddAssets(writer, {1});
    writer.AddExternal("first.assets");
    writer.AddExternal("second.assets");
    const std::string path = Write(writer, "main.assets");

    Manager().Lock();
    // Opening the file is what enters the paths of its externals, so second.assets can be looked
    // up afterwards without being inserted.
    ASSERT_NE(Manager().GetSerializedFile(path.c_str()), nullptr);
    const int32_t file = Manager().InsertPathName(path.c_str(), false);
    const int32_t second = Manager().InsertPathName("second.assets", false);
    ASSERT_GE(second, 0);
    // File index 0 is the reading file itself and the externals count from 1, so 2 means
    // second.assets and 3 is past the end. Path ID 0 is a null reference, with file index 0 as
    // with 2.
    const struct
    {
        FileReference reference;
        int32_t expectedFile; // -1: no object
        int64_t expectedLocalID;
    } cases[] = {
        {{0, 5}, file, 5}, {{2, 9}, second, 9}, {{3, 9}, -1, 0}, {{2, 0}, -1, 0}, {{0, 0}, -1, 0},
    };
    for (const auto& c : cases)
    {
        int32_t instanceID = -7;
        Manager().FileReferenceToInstanceIDInFile(file, c.reference, instanceID);
        FileObjectKey key;
        if (c.expectedFile == -1)
        {
            EXPECT_EQ(instanceID, 0) << c.reference.fileIndex << "," << c.reference.pathID;
            continue;
        }
        ASSERT_TRUE(Manager().InstanceIDToFileObjectKey(instanceID, key));
        EXPECT_EQ(key.serializedFileIndex, c.expectedFile);
        EXPECT_EQ(key.localObjectID, c.expectedLocalID);
    }
    Manager().Unlock();
}

TEST_F(PersistentManagerIDsThreaded, WrittenReferencesAddExternalsOnlyWithAWrittenFile)
{
    SerializedFileWriter writer{SerializedFileWriteSettings()};
    const std::string path = Write(AddAssets(writer, {1}), "out.assets");
    const int32_t other = Manager().InstanceIDForPathAndLocalID("other.assets", 4);

    // Filled with nonzero numbers so that the null reference is seen to be written. While no
    // written file is set, there is no file whose externals could take the path, and the reference
    // comes out null.
    FileReference reference{9, 9};
    Manager().InstanceIDToFileReference(other, reference);
    EXPECT_EQ(reference.fileIndex, 0);
    EXPECT_EQ(reference.pathID, 0);

    Manager().Lock();
    SerializedAssetFile* file = Manager().GetSerializedFile(path.c_str());
    ASSERT_NE(file, nullptr);
    // From here the reference is relative to out.assets: as the file had no externals,
    // other.assets becomes number 1, and path ID 4 is carried over. The second conversion below
    // finds that entry instead of adding another.
    Manager().SetWrittenFile(Manager().InsertPathName(path.c_str(), false));
    Manager().InstanceIDToFileReference(other, reference);
    EXPECT_EQ(reference.fileIndex, 1);
    EXPECT_EQ(reference.pathID, 4);
    ASSERT_EQ(file->GetExternalReferenceCount(), 1u);
    EXPECT_STREQ(file->GetExternalReference(0).pathName.c_str(), "other.assets");
    Manager().InstanceIDToFileReference(other, reference);
    EXPECT_EQ(file->GetExternalReferenceCount(), 1u);
    Manager().SetWrittenFile(-1);
    Manager().Unlock();
}

using PersistentManagerLoadThreaded = PersistentManagerTest;

TEST_F(PersistentManagerLoadThreaded, DereferenceReadsTheObjectAndThePlaceholdersItsReadMakes)
{
    SerializedFileWriter writer{SerializedFileWriteSettings()};
    AddAssets(writer, {2, 3});
    {
        PMHolder holder;
        FillAsset(holder, "Holder", 5);
        // 100 to 102 are arbitrary IDs used just while writing; the list below gives the reference
        // stored for each. The first two point at local IDs 2 and 3 of the same file, the third at
        // local ID 1 of external 1.
        holder.m_Refs[0].SetInstanceID(100);
        holder.m_Refs[1].SetInstanceID(101);
        holder.m_Refs[2].SetInstanceID(102);
        AddWithReferences(writer, 1, holder, {{100, 0, 2}, {101, 0, 3}, {102, 1, 1}});
    }
    writer.AddExternal("shared.assets");
    const std::string path = Write(writer, "level.assets");
    SerializedFileWriter shared{SerializedFileWriteSettings()};
    Write(AddAssets(shared, {1}), "shared.assets");
    // The external is stored as a bare name, while the file lies in the temporary folder; the
    // remap joins the two.
    Manager().SetPathRemap("shared.assets", PathOf("shared.assets").c_str());

    PPtr<PMHolder> pointer(Manager().InstanceIDForPathAndLocalID(path.c_str(), 1));
    // One call does the whole load: it reads the holder and the objects its read asked for, runs
    // their after-load calls and registers them.
    PMHolder* holder = pointer.Dereference();
    ASSERT_NE(holder, nullptr) << Manager().GetLoadError(path.c_str()).c_str();
    EXPECT_STREQ(holder->GetName(), "Holder");
    EXPECT_EQ(holder->lastAfterLoadMode, 3);
    EXPECT_EQ(holder->threadedAfterLoads, 1);
    EXPECT_TRUE(holder->IsPersistent());
    EXPECT_EQ(Manager().GetPendingObjectCount(), 0u);
    const char* names[] = {"A2", "A3", "A1"};
    for (int i = 0; i < 3; ++i)
    {
        // The resolved pointers were taken during the holder's own read. Matching them with Find
        // shows that the placeholder itself was filled and registered, not replaced by another
        // object.
        PMAsset* asset = AsAsset(holder->resolved[i]);
        ASSERT_NE(asset, nullptr) << i;
        EXPECT_EQ(asset, Find(holder->m_Refs[i].GetInstanceID())) << "registered before the load returned";
        EXPECT_STREQ(asset->GetName(), names[i]);
        EXPECT_EQ(asset->lastAfterLoadMode, 3);
    }
    EXPECT_EQ(pointer.Dereference(), holder);
    EXPECT_EQ(LoadObjectByInstanceID(pointer.GetInstanceID()), holder) << "a loaded object is not read twice";
}

TEST_F(PersistentManagerLoadThreaded, DereferenceDuringARead_LogsTheRecursionErrorAndTheReadGoesOn)
{
    SerializedFileWriter writer{SerializedFileWriteSettings()};
    AddAssets(writer, {2});
    PMDereferencer dereferencer;
    FillAsset(dereferencer, "Outer", 1);
    dereferencer.m_Ref.SetInstanceID(100);
    AddWithReferences(writer, 1, dereferencer, {{100, 0, 2}});
    const std::string path = Write(writer, "recursive.assets");

    auto* loaded = static_cast<PMDereferencer*>(
        LoadObjectByInstanceID(Manager().InstanceIDForPathAndLocalID(path.c_str(), 1)));
    ASSERT_NE(loaded, nullptr);
    // The member starts as a non-null marker, so null here proves that the read pass ran and that
    // its dereference was refused.
    EXPECT_EQ(loaded->dereferenced, nullptr);
    EXPECT_STREQ(loaded->GetName(), "Outer");
    EXPECT_TRUE(
        Logged("Recursive Serialization is not supported. You can't dereference a PPtr while loading."));
    EXPECT_NE(AsAsset(loaded->m_Ref.Dereference()), nullptr) << "after the read the reference loads";
}

TEST_F(PersistentManagerLoadThreaded, MissingClassesKeysAndFilesLoadAsNull)
{
    SerializedFileWriter writer{SerializedFileWriteSettings()};
    AddAssets(writer, {1});
    const uint8_t bytes[4] = {};
    writer.AddType(999, nullptr);
    writer.AddObject(2, 999, 999, bytes, sizeof(bytes));
    const std::string path = Write(writer, "stripped.assets");

    EXPECT_EQ(DereferenceInstanceID(Manager().InstanceIDForPathAndLocalID(path.c_str(), 2)), nullptr);
    EXPECT_TRUE(
        Logged("Could not produce class with ID 999.\nThis could be caused by a class being stripped"));
    // An ID can be had for a local ID the file lacks and for a file that doesn't exist; the
    // absence shows up on loading. 4000 is not an ID this test obtained from the manager.
    EXPECT_EQ(DereferenceInstanceID(Manager().InstanceIDForPathAndLocalID(path.c_str(), 3)), nullptr);
    EXPECT_EQ(DereferenceInstanceID(Manager().InstanceIDForPathAndLocalID("absent.assets", 1)), nullptr);
    EXPECT_EQ(DereferenceInstanceID(4000), nullptr);
    // A failed load must not leave a placeholder behind, or a later integration would meet an
    // object that was not read.
    EXPECT_EQ(Manager().GetPendingObjectCount(), 0u);
}

TEST_F(PersistentManagerLoadThreaded, SceneModeReadsIntoAPreallocatedBlock)
{
    SerializedFileWriter writer{SerializedFileWriteSettings()};
    const std::string path = Write(AddAssets(writer, {1, 2, 10}), "level0");
    Manager().ReserveLowInstanceIDs();

    const int64_t localIDs[] = {1, 2, 10};
    int32_t instanceIDs[3] = {};
    LoadProgress progress;
    progress.total = 3;
    ASSERT_EQ(Manager().LoadFileCompletelyThreaded(path.c_str(), localIDs, instanceIDs, 3, true, progress),
              0);
    // A scene's IDs are computed from one block, base plus twice the local ID: with 10002 as the
    // base, 1 gives 10004, 2 gives 10006 and 10 gives 10022. Local IDs 3 to 9 leave gaps, and the
    // highest ID moves to the block's last one so that later IDs come after it.
    EXPECT_EQ(instanceIDs[0], 10004);
    EXPECT_EQ(instanceIDs[1], 10006);
    EXPECT_EQ(instanceIDs[2], 10022);
    EXPECT_EQ(Manager().GetRemapper().GetHighestInstanceID(), 10022);
    FileObjectKey key;
    EXPECT_FALSE(Manager().InstanceIDToFileObjectKey(10022, key)) << "block IDs make no map entries";

    AfterLoadQueue queue(kMemTempAlloc);
    // With no map entries to ask, the returned IDs are what collects the objects. They move from
    // the pending list to the queue, and registering comes before the after-load calls so that an
    // object can be found by ID when those run.
    Manager().TakePendingObjectsByID(instanceIDs, 3, queue);
    EXPECT_EQ(Manager().GetPendingObjectCount(), 0u);
    queue.RegisterObjects();
    queue.AfterLoadAll(0, false);
    PMAsset* last = AsAsset(Find(10022));
    ASSERT_NE(last, nullptr);
    EXPECT_STREQ(last->GetName(), "A10");
    EXPECT_FALSE(last->IsPersistent());
}

TEST_F(PersistentManagerLoadThreaded, SceneBlockThatWouldWrapFallsBackToMapEntries)
{
    SerializedFileWriter writer{SerializedFileWriteSettings()};
    const std::string path = Write(AddAssets(writer, {1, 1000000}), "level1");
    // Leaves 1001 IDs up to INT_MAX. A block for local ID 1000000 would need about two million,
    // but two ordinary entries at 2 apiece still fit. The raised value, 2147482646, is even, like
    // the file IDs handed out elsewhere. A wrapped ID would be negative and fail the comparison
    // below.
    Manager().GetRemapper().RaiseHighestInstanceID(INT_MAX - 1001);

    const int64_t localIDs[] = {1, 1000000};
    int32_t instanceIDs[2] = {};
    LoadProgress progress;
    ASSERT_EQ(Manager().LoadFileCompletelyThreaded(path.c_str(), localIDs, instanceIDs, 2, true, progress),
              0);
    for (int32_t instanceID : instanceIDs)
    {
        EXPECT_GT(instanceID, INT_MAX - 1001);
        FileObjectKey key;
        EXPECT_TRUE(Manager().InstanceIDToFileObjectKey(instanceID, key));
    }
    Manager().IntegratePendingObjects();
    PMAsset* far = AsAsset(Find(instanceIDs[1]));
    ASSERT_NE(far, nullptr);
    EXPECT_STREQ(far->GetName(), "A1000000");
}

TEST_F(PersistentManagerLoadThreaded, BatchSkipsRegisteredAndPendingIDsButAdvancesForThem)
{
    SerializedFileWriter writer{SerializedFileWriteSettings()};
    const std::string path = Write(AddAssets(writer, {1, 2, 3, 4}), "batch.assets");
    int32_t ids[4];
    for (int i = 0; i < 4; ++i)
        ids[i] = Manager().InstanceIDForPathAndLocalID(path.c_str(), i + 1);
    // Puts the four IDs in three states: the first is registered, the second is read but still
    // pending, and the last two are untouched.
    ASSERT_NE(DereferenceInstanceID(ids[0]), nullptr);
    LoadProgress first;
    Manager().LoadObjectsThreaded(&ids[1], 1, first);
    ASSERT_NE(Manager().FindLoadedPendingObject(ids[1]), nullptr);
    Object* pendingBefore = Manager().FindPendingObject(ids[1]);

    float value = 0;
    // The second argument scales the reported value: 4 of 4 items times 0.5 is 0.5. Had the two
    // skipped objects not been counted, the result would be 0.25 and the load would seem to stop
    // halfway.
    LoadProgress progress(&value, 0.5f);
    progress.total = 4;
    int notified = 0;
    progress.callbacks.push_back(
        {[](Object* const*, size_t n, void* count) { *static_cast<int*>(count) += int(n); }, &notified});
    Manager().LoadObjectsThreaded(ids, 4, progress);
    // The callback hears of the two objects read by this call, not of the two it skipped.
    EXPECT_EQ(notified, 2);
    EXPECT_FLOAT_EQ(value, 0.5f);
    EXPECT_EQ(Manager().FindPendingObject(ids[1]), pendingBefore);

    dynamic_array<int32_t> pending(kMemTempAlloc);
    Manager().CollectPendingInstanceIDs(pending);
    EXPECT_EQ(pending.size(), 3u);
    Manager().IntegratePendingObjects();
    for (int32_t id : ids)
        EXPECT_NE(Find(id), nullptr);
    Manager().LockIntegration();
    EXPECT_EQ(Manager().IntegratePendingObject(ids[2]), nullptr)
        << "integrated already: the operation moves on";

    float empty = 0;
    // The total is left unset here; one step then reports completion instead of a fraction of
    // nothing.
    LoadProgress none(&empty);
    none.Advance();
    EXPECT_FLOAT_EQ(empty, 1.0f);
}

TEST_F(PersistentManagerLoadThreaded, LoadFileCompletelyIntegratesEveryObjectOrLogsTheMissingPath)
{
    SerializedFileWriter writer{SerializedFileWriteSettings()};
    const std::string path = Write(AddAssets(writer, {1, 2}), "whole.assets");
    // 0 means success and 1 that the file was not found. This call integrates too, so Find below
    // sees the object without a dereference.
    ASSERT_EQ(Manager().LoadFileCompletely(path.c_str()), 0);
    EXPECT_NE(AsAsset(Find(Manager().InstanceIDForPathAndLocalID(path.c_str(), 2))), nullptr);

    const std::string missing = PathOf("missing.assets");
    EXPECT_EQ(Manager().LoadFileCompletely(missing.c_str()), 1);
    EXPECT_TRUE(Logged("Failed to load '" + missing + "' because the file was not found."));
}

// The callbacks hear of objects in runs; an object they hear of must already be read and marked, or the
// main thread, which integrates only marked objects, would drop it from the early-integration stream.
TEST_F(PersistentManagerLoadThreaded, ProgressCallbacksHearOfEachFileObjectOnceAfterItIsMarkedRead)
{
    SerializedFileWriter writer{SerializedFileWriteSettings()};
    constexpr int32_t kCount = 150; // over two runs
    for (int64_t id = 1; id <= kCount; ++id)
        AddAssets(writer, {id});
    const std::string path = Write(writer, "runs.assets");

    struct Heard
    {
        PersistentManager* manager;
        std::vector<std::string> names;
        int unmarked = 0;
    } heard{&Manager(), {}, 0};
    LoadProgress progress;
    progress.callbacks.push_back(
        {[](Object* const* objects, size_t count, void* data)
         {
             Heard& into = *static_cast<Heard*>(data);
             for (size_t i = 0; i < count; ++i)
             {
                 // FindLoadedPendingObject returns an object once it is marked as read; comparing
                 // with the pointer passed in also catches a different object under the same ID.
                 if (into.manager->FindLoadedPendingObject(objects[i]->GetInstanceID()) != objects[i])
                     ++into.unmarked;
                 into.names.push_back(AsAsset(objects[i])->GetName());
             }
         },
         &heard});
    // Null lists with a count of -1 ask for the whole file, and false selects ordinary map entries
    // instead of a scene block.
    ASSERT_EQ(Manager().LoadFileCompletelyThreaded(path.c_str(), nullptr, nullptr, -1, false, progress), 0);
    EXPECT_EQ(heard.unmarked, 0);
    std::vector<std::string> expected;
    for (int32_t id = 1; id <= kCount; ++id)
        expected.push_back("A" + std::to_string(id));
    EXPECT_EQ(heard.names, expected) << "each object once, in file order, with its stored data";
    EXPECT_FLOAT_EQ(progress.done, float(kCount));
    // Registers the objects so that the fixture's clean-up, which destroys registered objects,
    // reaches them.
    Manager().IntegratePendingObjects();
}

TEST_F(PersistentManagerLoadThreaded, ALargeFilesObjectsShareOneReservationThatTheirDestructionGivesBack)
{
    BaseAllocator* heap = GetMemoryManager().GetAllocator(kMemBaseObject);
    const size_t claimedBefore = SystemMemoryReservation::GetClaimedBytes();
    const uint64_t usedBefore = heap->GetUsedBytes();
    // Enough objects for a reservation, and a file too small for one.
    for (const int count : {4000, 3})
    {
        SerializedFileWriter writer{SerializedFileWriteSettings()};
        for (int id = 1; id <= count; ++id)
        {
            PMAsset asset;
            FillAsset(asset, ("A" + std::to_string(id)).c_str(), id * 10);
            writer.AddObject(id, asset);
        }
        const std::string path = Write(writer, ("reserved" + std::to_string(count) + ".assets").c_str());
        ASSERT_EQ(Manager().LoadFileCompletely(path.c_str()), 0);

        std::vector<Object*> objects;
        for (int id = 1; id <= count; ++id)
        {
            PMAsset* asset = AsAsset(Find(Manager().InstanceIDForPathAndLocalID(path.c_str(), id)));
            ASSERT_NE(asset, nullptr) << id;
            EXPECT_EQ(asset->m_Value, id * 10);
            // The comparison with 100 tells the two cases apart: true for 4000, where each object
            // must lie in a reservation, false for 3, where none may. The heap is the owner either
            // way, so code that asks for an object's allocator sees no difference.
            EXPECT_EQ(SystemMemoryReservation::Owns(asset), count > 100) << id;
            EXPECT_EQ(GetMemoryManager().FindOwner(asset), heap) << id;
            objects.push_back(asset);
        }
        EXPECT_EQ(SystemMemoryReservation::GetClaimedBytes() > claimedBefore, count > 100);
        // One by one, from the middle outwards.
        std::rotate(objects.begin(), objects.begin() + objects.size() / 2, objects.end());
        // For 4000 the order is 2001 to 4000 and then 1 to 2000, so giving back the memory can't
        // depend on destruction in ascending order.
        for (Object* object : objects)
            DestroyObjectInstance(object);
        // The memory must be back as soon as the last object is gone, without unloading the file
        // or destroying the manager.
        EXPECT_EQ(SystemMemoryReservation::GetClaimedBytes(), claimedBefore) << count;
        EXPECT_EQ(heap->GetUsedBytes(), usedBefore) << count;
    }
}

TEST_F(PersistentManagerLoadThreaded, ReloadFromDiskReadsTheStoredDataAgain)
{
    SerializedFileWriter writer{SerializedFileWriteSettings()};
    const std::string path = Write(AddAssets(writer, {1}), "reload.assets");
    PMAsset* asset = AsAsset(DereferenceInstanceID(Manager().InstanceIDForPathAndLocalID(path.c_str(), 1)));
    ASSERT_NE(asset, nullptr);
    // Differs from the stored 1 x 10, so the 10 read back afterwards must come from the file.
    asset->m_Value = 77;
    EXPECT_TRUE(Manager().ReloadFromDisk(*asset));
    EXPECT_EQ(asset->m_Value, 10);

    // Produced in memory with no file entry, so there is nothing to reload from and the call
    // reports an error instead.
    auto* runtime =
        static_cast<PMAsset*>(Object::Produce(PMAsset::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    EXPECT_FALSE(Manager().ReloadFromDisk(*runtime));
    EXPECT_TRUE(Logged("Trying to reload asset from disk that is not stored on disk"));
}

using PersistentManagerFilesThreaded = PersistentManagerTest;

TEST_F(PersistentManagerFilesThreaded, LoadErrorsNameThePath)
{
    SerializedFileWriter writer{SerializedFileWriteSettings()};
    const std::string good = Write(AddAssets(writer, {1}), "good.assets");
    SerializedFileWriteSettings newer;
    newer.version = 16;
    SerializedFileWriter tooNew{newer};
    const std::string future = Write(AddAssets(tooNew, {1}), "future.assets");
    const std::string invalid = PathOf("invalid.assets");
    ASSERT_EQ(truncate(Write(writer, "invalid.assets").c_str(), 40), 0);
    const std::string missing = PathOf("missing.assets");

    EXPECT_STREQ(Manager().GetLoadError(good.c_str()).c_str(), "");
    EXPECT_EQ(
        std::string(Manager().GetLoadError(future.c_str()).c_str()),
        "Failed to load '" + future +
            "' because its serialized file version is higher than what this version of Orvel supports.");
    // With the reader's reason: a file cut in its metadata.
    const std::string invalidError = Manager().GetLoadError(invalid.c_str()).c_str();
    // rfind with position 0 tests for a prefix without searching the rest. The reader's reason
    // after it isn't fixed here; the checks below just require that it isn't the unknown one and
    // that the message ends as expected.
    EXPECT_EQ(invalidError.rfind("Unknown error occurred while loading '" + invalid +
                                     "'. It is not a valid serialized file: ",
                                 0),
              0u)
        << invalidError;
    EXPECT_EQ(invalidError.find("unknown reason"), std::string::npos) << invalidError;
    EXPECT_TRUE(invalidError.ends_with(")."));
    EXPECT_EQ(std::string(Manager().GetLoadError(missing.c_str()).c_str()),
              "Failed to load '" + missing + "' because the file was not found.");
}

// An object whose stored bytes end before its class's read does makes its file a load error, named with the
// object, from that read on; the error outlives the file's closing (a scene's is closed once loaded) and goes
// when the file opens again.
TEST_F(PersistentManagerFilesThreaded, AnObjectThatReadsPastItsStoredBytesMakesItsFileALoadError)
{
    SerializedFileWriter writer{SerializedFileWriteSettings()};
    AddAssets(writer, {1});
    PMAsset cut;
    FillAsset(cut, "A2", 20);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    ASSERT_TRUE(WriteObjectToVector(cut, bytes, 0));
    // Drops the last 4 bytes, which are m_Value, the last field that PMAsset transfers. The
    // object's stored size is then 4 short of what the read takes.
    writer.AddObject(2, PMAsset::kClassID, PMAsset::kClassID, bytes.data(), bytes.size() - 4);
    const std::string path = Write(writer, "damaged.assets");
    auto load = [&](int64_t localID)
    { return DereferenceInstanceID(Manager().InstanceIDForPathAndLocalID(path.c_str(), localID)); };

    // Reading the intact object opens the file without bringing up the error, which belongs to the
    // damaged object's read and not to opening.
    ASSERT_NE(load(1), nullptr);
    EXPECT_STREQ(Manager().GetLoadError(path.c_str()).c_str(), "") << "the damaged object is not read yet";
    load(2);
    EXPECT_TRUE(Logged("Mismatched serialization in the builtin class 'PMAsset'"));
    const std::string damaged = "Failed to load '" + path +
                                "' because it is damaged: the PMAsset of path ID 2 " + "reads past its " +
                                std::to_string(bytes.size() - 4) + " stored bytes.";
    EXPECT_EQ(std::string(Manager().GetLoadError(path.c_str()).c_str()), damaged);
    // After closing, the message has to come from a kept record. The second IsFileLoaded check
    // matters, since reopening the file would clear the error.
    Manager().UnloadStream(path.c_str(), false);
    EXPECT_FALSE(Manager().IsFileLoaded(path.c_str()));
    EXPECT_EQ(std::string(Manager().GetLoadError(path.c_str()).c_str()), damaged) << "kept once closed";
    EXPECT_FALSE(Manager().IsFileLoaded(path.c_str())) << "answered without opening the file again";
    Manager().Lock();
    EXPECT_NE(Manager().GetSerializedFile(path.c_str()), nullptr);
    Manager().Unlock();
    EXPECT_STREQ(Manager().GetLoadError(path.c_str()).c_str(), "") << "opened again, nothing read yet";
}

TEST_F(PersistentManagerFilesThreaded, UnloadUnusedFilesKeepsStreamsAndFilesWithDestroyedObjects)
{
    SerializedFileWriter writer{SerializedFileWriteSettings()};
    AddAssets(writer, {1, 2});
    // The three files have equal content; what differs is their use: an object loaded, an object
    // loaded and then destroyed, and a stream opened under another name.
    const std::string plain = Write(writer, "plain.assets");
    const std::string destroyed = Write(writer, "destroyed.assets");
    const std::string stream = Write(writer, "stream.assets");

    ASSERT_NE(DereferenceInstanceID(Manager().InstanceIDForPathAndLocalID(plain.c_str(), 1)), nullptr);
    Object* gone = DereferenceInstanceID(Manager().InstanceIDForPathAndLocalID(destroyed.c_str(), 1));
    ASSERT_NE(gone, nullptr);
    const int32_t goneID = gone->GetInstanceID();
    DestroyObjectInstance(gone);
    EXPECT_TRUE(Manager().LoadExternalStream("bundle/stream", stream.c_str(), 0, 0, -1));
    EXPECT_FALSE(Manager().LoadExternalStream("bundle/stream", stream.c_str(), 0, 0, -1));
    EXPECT_TRUE(Logged("Tryng to load a stream which is already loaded."));
    EXPECT_TRUE(Manager().IsExternalStream("bundle/stream"));

    Manager().UnloadUnusedFiles();
    // The one closed is plain.assets, although its object 1 was loaded and not destroyed; the two
    // left are the stream and the file whose object was destroyed.
    EXPECT_TRUE(Printed("Unloading 1 Unused Serialized files (Serialized files now loaded: 2)"));
    EXPECT_FALSE(Manager().IsFileLoaded(plain.c_str()));
    EXPECT_TRUE(Manager().IsFileLoaded(destroyed.c_str()));

    // The destruction counts for both the old ID and the listing: loading gives null, and of the
    // local IDs 1 and 2 just 2 is listed.
    EXPECT_EQ(DereferenceInstanceID(goneID), nullptr) << "a destroyed object is not loaded again";
    dynamic_array<int64_t> ids(kMemTempAlloc);
    Manager().GetAllFileIDs(destroyed.c_str(), ids);
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(ids[0], 2);
    EXPECT_NE(DereferenceInstanceID(Manager().InstanceIDForPathAndLocalID(plain.c_str(), 2)), nullptr)
        << "a closed file reopens on demand";
}

TEST_F(PersistentManagerFilesThreaded, ClassIDsStayWithTheirObjectsWhenDestroyedOnesAreLeftOut)
{
    // Objects of two classes in turn; a destroyed object leaves the list with its own class ID only.
    struct Case
    {
        int64_t destroyed;
        std::vector<std::pair<int64_t, int32_t>> expected;
    };
    // Removes the first, a middle and the last object. Even IDs are PMHolder and odd ones PMAsset,
    // so neighbours differ in class and a list shifted by one shows: were 1 dropped from the IDs
    // alone, 2 would be paired with PMAsset.
    const Case cases[] = {
        {1, {{2, PMHolder::kClassID}, {3, PMAsset::kClassID}, {4, PMHolder::kClassID}}},
        {2, {{1, PMAsset::kClassID}, {3, PMAsset::kClassID}, {4, PMHolder::kClassID}}},
        {4, {{1, PMAsset::kClassID}, {2, PMHolder::kClassID}, {3, PMAsset::kClassID}}},
    };
    for (const Case& c : cases)
    {
        SerializedFileWriter writer{SerializedFileWriteSettings()};
        for (int64_t id = 1; id <= 4; ++id)
        {
            PMHolder holder;
            PMAsset asset;
            writer.AddObject(id, id % 2 == 0 ? static_cast<Object&>(holder) : static_cast<Object&>(asset));
        }
        // A separate file for each case keeps one case's destroyed object out of the next listing.
        const std::string name = "classes" + std::to_string(c.destroyed) + ".assets";
        const std::string path = Write(writer, name.c_str());
        Object* gone =
            DereferenceInstanceID(Manager().InstanceIDForPathAndLocalID(path.c_str(), c.destroyed));
        ASSERT_NE(gone, nullptr);
        DestroyObjectInstance(gone);

        dynamic_array<int64_t> ids(kMemTempAlloc);
        dynamic_array<int32_t> classIDs(kMemTempAlloc);
        Manager().GetAllFileIDsAndClassIDs(path.c_str(), ids, classIDs);
        ASSERT_EQ(ids.size(), c.expected.size()) << "destroyed " << c.destroyed;
        ASSERT_EQ(classIDs.size(), c.expected.size()) << "destroyed " << c.destroyed;
        for (size_t i = 0; i < ids.size(); ++i)
        {
            EXPECT_EQ(ids[i], c.expected[i].first) << "destroyed " << c.destroyed << ", entry " << i;
            EXPECT_EQ(classIDs[i], c.expected[i].second) << "destroyed " << c.destroyed << ", entry " << i;
        }
    }
}

TEST_F(PersistentManagerFilesThreaded, ForgettingAnIDLeavesTheFileLoadable)
{
    SerializedFileWriter writer{SerializedFileWriteSettings()};
    const std::string path = Write(AddAssets(writer, {1}), "forget.assets");
    Object* object = DereferenceInstanceID(Manager().InstanceIDForPathAndLocalID(path.c_str(), 1));
    ASSERT_NE(object, nullptr);
    const int32_t oldID = object->GetInstanceID();
    // Unlike DestroyObjectInstance, after which the old ID loads as null and the object is left
    // out of listings, this makes the manager forget the ID. The same path and local ID then get a
    // new one, and the object loads from the file again.
    DestroyObjectByInstanceID(oldID);
    EXPECT_EQ(Find(oldID), nullptr);
    const int32_t newID = Manager().InstanceIDForPathAndLocalID(path.c_str(), 1);
    EXPECT_NE(newID, oldID);
    EXPECT_NE(DereferenceInstanceID(newID), nullptr);
    EXPECT_EQ(Manager().GetSerializedClassID(newID), PMAsset::kClassID);
    EXPECT_TRUE(Manager().IsObjectAvailable(newID));
}
} // namespace
