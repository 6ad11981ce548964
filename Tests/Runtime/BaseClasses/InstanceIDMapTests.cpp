/*
 * Tests the map from instance IDs to objects: its hash, its handling of duplicate, reserved and
 * null input, erasing, and the order of iteration. The objects are made-up addresses that are
 * compared and never dereferenced, so no engine setup is needed. Larger cases run a std::map or a
 * list of IDs beside the map and compare the two.
 */
#include "Runtime/BaseClasses/InstanceIDMap.h"

#include <gtest/gtest.h>

#include <climits>
#include <iterator>
#include <map>
#include <vector>

namespace
{
// A distinct address for every ID, so a lookup that answers another ID's entry
// cannot pass by sharing its object.
Object* FakeObject(int32_t id)
{
    // The ID becomes unsigned before widening, so a negative ID is not sign-extended. Each ID then
    // has its own 16-byte step: 1 gives 0x1010 and 2 gives 0x1020. ID 0 gives 0x1000, which keeps
    // it apart from null. Keeping all IDs distinct needs a 64-bit uintptr_t, since the shift moves
    // the top four bits past bit 31.
    return reinterpret_cast<Object*>(uintptr_t(0x1000) + (uintptr_t(uint32_t(id)) << 4));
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
    // A refused insert returns the iterator of the entry already there, with the first object
    // still in it.
    EXPECT_FALSE(second.second);
    EXPECT_EQ(second.first, first.first);
    EXPECT_EQ(map.FindObject(-12), FakeObject(1));
    EXPECT_EQ(map.size(), 1u);
}

TEST(InstanceIDMap, ReservedKeysAreNeverStoredOrFound)
{
    InstanceIDMap map(16);
    map.Insert(-12, FakeObject(1));
    // The two reserved values mark free and erased buckets, so they can't also be IDs. Insert and
    // Erase must refuse them and Find must return end(), even while another entry is stored.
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
        // Odd i gives negative IDs and even i positive ones: 1 becomes -12, 2 becomes 4, 3 becomes
        // -16. No two values of i share an ID. The erase loop below must use the same formula to
        // hit stored entries.
        const int32_t id = (i % 2) ? -10 - 2 * i : 2 * i;
        map.Insert(id, FakeObject(id));
        expected[id] = FakeObject(id);
    }
    // Takes out every third i, 1667 of the 5000, from both signs. The second Erase of the same ID
    // must report that nothing was there.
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
        // Starts far above the earlier positive IDs, which end at 10000, so these are 2000 new
        // entries beside the 3333 that remain.
        const int32_t id = 100000 + 2 * i;
        map.Insert(id, FakeObject(id));
        expected[id] = FakeObject(id);
    }

    ASSERT_EQ(map.size(), expected.size());
    for (const auto& entry : expected)
        EXPECT_EQ(map.FindObject(entry.first), entry.second) << entry.first;
    // Counting visits catches what a size check misses: an entry seen twice while another is
    // skipped. Equal sizes with a count of 1 for each ID rule out both.
    std::map<int32_t, int> visits;
    for (const auto& entry : map)
        ++visits[entry.first];
    ASSERT_EQ(visits.size(), expected.size());
    for (const auto& visit : visits)
        EXPECT_EQ(visit.second, 1) << visit.first;
}

// IDs of every kind the map tells apart: the even runs on both sides of zero
// (across page and chunk boundaries, out to the ends a long session can draw
// them to), and odd IDs.
const int32_t kIDsOfEveryKind[] = {0,
                                   2,
                                   8190,
                                   8192,
                                   -10,
                                   -8192,
                                   -8194,
                                   7,
                                   -7,
                                   1 << 25,
                                   (1 << 25) - 2,
                                   -(1 << 25) - 2,
                                   -(1 << 25),
                                   (1 << 22) - 2,
                                   1 << 22,
                                   -(1 << 22),
                                   -(1 << 22) - 2,
                                   -(1 << 28) - 10,
                                   INT32_MAX,
                                   INT32_MIN,
                                   INT32_MIN + 1,
                                   INT32_MIN + 2,
                                   INT32_MAX - 1};

TEST(InstanceIDMap, EveryKindOfIDIsStoredFoundAndErased)
{
    // Starts small although the list holds more than 16 IDs, so growth is covered too. A reserved
    // key must not be added to that list, because its Insert would return false.
    InstanceIDMap map(16);
    for (int32_t id : kIDsOfEveryKind)
        EXPECT_TRUE(map.Insert(id, FakeObject(id)).second) << id;
    EXPECT_EQ(map.size(), std::size(kIDsOfEveryKind));
    for (int32_t id : kIDsOfEveryKind)
    {
        EXPECT_EQ(map.FindObject(id), FakeObject(id)) << id;
        ASSERT_NE(map.Find(id), map.end()) << id;
        EXPECT_EQ(map.Find(id)->first, id);
        // Flips bit 18, so 2 becomes 262146. No two IDs in the list differ by that bit alone, so
        // the lookup must find nothing; an answer would mean that part of the ID was ignored.
        EXPECT_EQ(map.FindObject(id ^ 0x40000), nullptr) << "neighbour of " << id;
    }
    // Because null is never stored, a null from FindObject can only mean that the ID is absent.
    EXPECT_FALSE(map.Insert(12, nullptr).second) << "a null object is refused";
    EXPECT_EQ(map.Find(12), map.end());
    for (int32_t id : kIDsOfEveryKind)
    {
        // The address belongs to the ID with its lowest bit flipped, so the entry holds a
        // different object and must stay. The next line, with the right address, can only succeed
        // if it did.
        EXPECT_FALSE(map.EraseIfHolds(id, FakeObject(id ^ 1))) << id;
        EXPECT_TRUE(map.EraseIfHolds(id, FakeObject(id))) << id;
        EXPECT_EQ(map.FindObject(id), nullptr) << id;
    }
    EXPECT_EQ(map.size(), 0u);
    EXPECT_EQ(map.begin(), map.end());
}

// The order depends on the entries alone: positive even IDs upwards, negative
// even IDs downwards, then the odd ones; erasing the visited entry keeps the
// walk going.
TEST(InstanceIDMap, IterationOrderIsFixedByTheEntriesAndSurvivesErasing)
{
    auto walk = [](const std::vector<int32_t>& inserts)
    {
        InstanceIDMap map(16);
        for (int32_t id : inserts)
            map.Insert(id, FakeObject(id));
        std::vector<int32_t> order;
        for (const auto& entry : map)
            order.push_back(entry.first);
        return order;
    };
    // Signs, sizes and the odd ID are mixed, so insertion order cannot pass for the expected
    // order. Negative IDs go away from zero: -10, -12, -8194, then -(1 << 27). With a single odd
    // ID, nothing is fixed here about the order among odd ones.
    const std::vector<int32_t> ids = {-12, 4, 8192, -10, 2, 9, -8194, 1 << 26, -(1 << 27)};
    const std::vector<int32_t> order = walk(ids);
    EXPECT_EQ(order, walk(ids));
    EXPECT_EQ(order, (std::vector<int32_t>{2, 4, 8192, 1 << 26, -10, -12, -8194, -(1 << 27), 9}));

    InstanceIDMap map(16);
    for (int32_t id : ids)
        map.Insert(id, FakeObject(id));
    std::vector<int32_t> visitedByForEach;
    map.ForEach(
        [&](const InstanceIDMap::value_type& entry)
        {
            EXPECT_EQ(entry.second, FakeObject(entry.first));
            visitedByForEach.push_back(entry.first);
        });
    EXPECT_EQ(visitedByForEach, order) << "ForEach goes in the iteration's order";
    std::vector<int32_t> visited;
    for (auto it = map.begin(); it != map.end();)
    {
        const int32_t id = it->first;
        visited.push_back(id);
        // Step on before erasing, while the iterator still stands on a live entry; the ID was
        // copied for the same reason.
        ++it;
        map.Erase(id);
    }
    EXPECT_EQ(visited, order);
    EXPECT_EQ(map.size(), 0u);
}
