#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Serialize/InstanceIDRemapper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

namespace
{
// Keys of every kind the tables tell apart: dense local IDs at page edges, negative and far local IDs,
// files past the direct range.
const FileObjectKey kKeys[] = {
    {0, 1},
    {0, 0},
    {0, 4095},
    {0, 4096},
    {0, (int64_t(1) << 24) - 1},
    {0, 1 << 24},
    {0, -7},
    {0, INT64_MAX},
    {3, 1},
    {4095, 2},
    {4096, 2},
    {INT_MAX, 5},
    {1, INT64_MIN},
    {2, int64_t(1) << 40},
};

TEST(InstanceIDRemapper, KeysOfEveryKindTakeConsecutiveEvenIDsBothWays)
{
    InstanceIDRemapper remapper;
    int32_t expected = 2;
    for (const FileObjectKey& key : kKeys)
    {
        EXPECT_EQ(remapper.GetOrCreateInstanceID(key), expected)
            << key.serializedFileIndex << " " << key.localObjectID;
        expected += 2;
    }
    EXPECT_EQ(remapper.GetHighestInstanceID(), expected - 2);
    int32_t instanceID = 2;
    for (const FileObjectKey& key : kKeys)
    {
        EXPECT_EQ(remapper.GetOrCreateInstanceID(key), instanceID);
        FileObjectKey found;
        ASSERT_TRUE(remapper.InstanceIDToKey(instanceID, found));
        EXPECT_EQ(found, key);
        instanceID += 2;
    }
    FileObjectKey absent;
    for (int32_t id : {0, -2, -1, 1, 3, instanceID, INT_MAX, INT_MIN})
    {
        EXPECT_FALSE(remapper.InstanceIDToKey(id, absent)) << id;
        EXPECT_EQ(absent, (FileObjectKey{-1, 0}));
    }
    EXPECT_EQ(remapper.GetOrCreateInstanceID(FileObjectKey{-1, 5}), 0);
    EXPECT_EQ(remapper.GetHighestInstanceID(), instanceID - 2);
}

TEST(InstanceIDRemapper, OddIDsAfterARaiseMapBothWays)
{
    InstanceIDRemapper remapper;
    remapper.RaiseHighestInstanceID(10001);
    EXPECT_EQ(remapper.GetOrCreateInstanceID(FileObjectKey{0, 1}), 10003);
    FileObjectKey found;
    ASSERT_TRUE(remapper.InstanceIDToKey(10003, found));
    EXPECT_EQ(found, (FileObjectKey{0, 1}));
    remapper.RemoveInstanceID(10003);
    EXPECT_FALSE(remapper.InstanceIDToKey(10003, found));
    EXPECT_EQ(remapper.GetOrCreateInstanceID(FileObjectKey{0, 1}), 10005);
}

TEST(InstanceIDRemapper, RemovingAFileAnswersItsIDsInKeyOrderAndKeepsOtherFiles)
{
    InstanceIDRemapper remapper;
    // Inserted out of order, the file's entries spread over both kinds of table.
    const int64_t localIDs[] = {9000, -3, 1, int64_t(1) << 30, 4096, 2, -100, 4095};
    std::vector<std::pair<int64_t, int32_t>> expected;
    for (int64_t localID : localIDs)
    {
        expected.emplace_back(localID, remapper.GetOrCreateInstanceID(FileObjectKey{1, localID}));
        remapper.GetOrCreateInstanceID(FileObjectKey{0, localID});
    }
    const int32_t kept = remapper.GetOrCreateInstanceID(FileObjectKey{0, 9000});
    std::sort(expected.begin(), expected.end());

    dynamic_array<int32_t> removed(kMemTempAlloc);
    remapper.RemoveFile(1, removed);
    ASSERT_EQ(removed.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k)
    {
        EXPECT_EQ(removed[k], expected[k].second);
        FileObjectKey found;
        EXPECT_FALSE(remapper.InstanceIDToKey(removed[k], found));
    }
    FileObjectKey found;
    ASSERT_TRUE(remapper.InstanceIDToKey(kept, found));
    EXPECT_EQ(found, (FileObjectKey{0, 9000}));

    // The removed keys come back with new IDs; removing again finds nothing.
    const int32_t highest = remapper.GetHighestInstanceID();
    EXPECT_EQ(remapper.GetOrCreateInstanceID(FileObjectKey{1, 1}), highest + 2);
    removed.clear();
    remapper.RemoveFile(1, removed);
    remapper.RemoveFile(1, removed);
    remapper.RemoveFile(7, removed);
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0], highest + 2);
}

TEST(InstanceIDRemapper, RemovedIDsLeaveTheirNeighboursAcrossEmptiedPages)
{
    InstanceIDRemapper remapper;
    constexpr int64_t kCount = 3000;
    for (int64_t localID = 1; localID <= kCount; ++localID)
        ASSERT_EQ(remapper.GetOrCreateInstanceID(FileObjectKey{0, localID}), int32_t(2 * localID));
    // Every ID but the last, so whole pages of both directions empty while one entry stays.
    for (int32_t id = 2; id < 2 * kCount; id += 2)
        remapper.RemoveInstanceID(id);
    remapper.RemoveInstanceID(2);
    FileObjectKey found;
    EXPECT_FALSE(remapper.InstanceIDToKey(2, found));
    ASSERT_TRUE(remapper.InstanceIDToKey(2 * kCount, found));
    EXPECT_EQ(found, (FileObjectKey{0, kCount}));
    EXPECT_EQ(remapper.GetOrCreateInstanceID(FileObjectKey{0, 1}), 2 * kCount + 2);
    EXPECT_EQ(remapper.GetOrCreateInstanceID(FileObjectKey{0, kCount}), 2 * kCount);
}

TEST(InstanceIDRemapper, ABlockMapsArithmeticallyAndStrayLocalIDsTakeEntries)
{
    InstanceIDRemapper remapper;
    remapper.GetOrCreateInstanceID(FileObjectKey{0, 1});
    ASSERT_TRUE(remapper.OpenPreallocatedBlock(5, 10));
    EXPECT_FALSE(remapper.OpenPreallocatedBlock(6, 10));
    EXPECT_EQ(remapper.GetHighestInstanceID(), 24);
    EXPECT_EQ(remapper.GetOrCreateInstanceID(FileObjectKey{5, 0}), 4);
    EXPECT_EQ(remapper.GetOrCreateInstanceID(FileObjectKey{5, 10}), 24);
    EXPECT_EQ(remapper.GetOrCreateInstanceID(FileObjectKey{5, 11}), 26);
    EXPECT_EQ(remapper.GetOrCreateInstanceID(FileObjectKey{5, -1}), 28);
    FileObjectKey found;
    ASSERT_TRUE(remapper.InstanceIDToKey(8, found));
    EXPECT_EQ(found, (FileObjectKey{5, 2}));
    // Block IDs have no entries to remove.
    remapper.RemoveInstanceID(8);
    EXPECT_TRUE(remapper.InstanceIDToKey(8, found));
    remapper.ClosePreallocatedBlock();
    EXPECT_FALSE(remapper.InstanceIDToKey(8, found));
    ASSERT_TRUE(remapper.InstanceIDToKey(26, found));
    EXPECT_EQ(found, (FileObjectKey{5, 11}));
    EXPECT_EQ(remapper.GetOrCreateInstanceID(FileObjectKey{5, 2}), 30);
}
} // namespace

// A session that has handed out IDs close to the largest keeps its tables as small as their entries need:
// the tables' memory follows the live IDs, not how far they have run.
TEST(InstanceIDRemapper, FarIDsCostNoMoreThanNearOnes)
{
    BaseAllocator* serialization = GetMemoryManager().GetAllocator(kMemSerialization);
    ASSERT_NE(serialization, nullptr);
    const uint64_t usedBefore = serialization->GetUsedBytes();
    InstanceIDRemapper remapper;
    remapper.RaiseHighestInstanceID(INT_MAX - 21);
    remapper.Reserve(8);
    for (int64_t local = 1; local <= 8; ++local)
        EXPECT_EQ(remapper.GetOrCreateInstanceID(FileObjectKey{0, local}), INT_MAX - 21 + 2 * int32_t(local));
    FileObjectKey key;
    ASSERT_TRUE(remapper.InstanceIDToKey(INT_MAX - 5, key));
    EXPECT_EQ(key, (FileObjectKey{0, 8}));
    EXPECT_LT(serialization->GetUsedBytes() - usedBefore, uint64_t(256) << 10);
}
