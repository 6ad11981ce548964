#include "Runtime/BaseClasses/InstanceIDMap.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
Object* FakeObject(int32_t id)
{
    return reinterpret_cast<Object*>(static_cast<uintptr_t>(0x1000 + (id & 0xffff) * 16));
}
} // namespace

TEST(InstanceIDHash, MatchesTheSixStepIntegerHash)
{
    // Reference values computed independently of the engine.
    const struct
    {
        int32_t key;
        uint32_t hash;
    } cases[] = {{0, 0x6b4ed927u},     {1, 0xb48681b6u},      {-12, 0x8a5e3b9bu},
                 {10002, 0x3ebe7d8bu}, {-10002, 0xcbd28c1fu}, {2147483647, 0xeb5744b1u}};
    for (const auto& c : cases)
        EXPECT_EQ(InstanceIDHash()(c.key), c.hash) << c.key;
}

TEST(InstanceIDMap, InsertingAPresentIDKeepsTheFirstEntry)
{
    InstanceIDMap map(16);
    auto first = map.Insert(-12, FakeObject(1));
    ASSERT_TRUE(first.second);
    auto second = map.Insert(-12, FakeObject(2));
    EXPECT_FALSE(second.second);
    EXPECT_EQ(second.first, first.first);
    EXPECT_EQ(map.FindObject(-12), FakeObject(1));
    EXPECT_EQ(map.size(), 1u);
}

TEST(InstanceIDMap, ReservedKeysAreNeverStoredOrFound)
{
    InstanceIDMap map(16);
    map.Insert(-12, FakeObject(1));
    for (int32_t reserved : {InstanceIDMap::kEmptyKey, InstanceIDMap::kDeletedKey})
    {
        EXPECT_FALSE(map.Insert(reserved, FakeObject(3)).second) << reserved;
        EXPECT_FALSE(map.Erase(reserved)) << reserved;
        EXPECT_EQ(map.Find(reserved), map.end()) << reserved;
    }
    EXPECT_TRUE(map.Erase(-12));
    // An erased bucket holds the deleted marker; it still resolves to nothing.
    EXPECT_EQ(map.Find(InstanceIDMap::kDeletedKey), map.end());
    EXPECT_EQ(map.Find(0), map.end());
    EXPECT_EQ(map.size(), 0u);
}

TEST(InstanceIDMap, AfterManyErasesEveryRemainingIDIsFoundAndVisitedOnce)
{
    InstanceIDMap map(64);
    std::map<int32_t, Object*> expected;
    for (int32_t i = 1; i <= 5000; ++i)
    {
        const int32_t id = (i % 2) ? -10 - 2 * i : 2 * i;
        map.Insert(id, FakeObject(id));
        expected[id] = FakeObject(id);
    }
    for (int32_t i = 1; i <= 5000; i += 3)
    {
        const int32_t id = (i % 2) ? -10 - 2 * i : 2 * i;
        EXPECT_TRUE(map.Erase(id));
        EXPECT_FALSE(map.Erase(id));
        expected.erase(id);
    }
    // Growth after the erases reuses deleted buckets and rehashes.
    for (int32_t i = 0; i < 2000; ++i)
    {
        const int32_t id = 100000 + 2 * i;
        map.Insert(id, FakeObject(id));
        expected[id] = FakeObject(id);
    }

    ASSERT_EQ(map.size(), expected.size());
    for (const auto& entry : expected)
        EXPECT_EQ(map.FindObject(entry.first), entry.second) << entry.first;
    std::map<int32_t, int> visits;
    for (const auto& entry : map)
        ++visits[entry.first];
    ASSERT_EQ(visits.size(), expected.size());
    for (const auto& visit : visits)
        EXPECT_EQ(visit.second, 1) << visit.first;
}
