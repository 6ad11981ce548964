/*
 * Checks sets that hold items by 128-bit key and put off sorting until a read needs it. After
 * inserts the unsorted and stale-hash flags are up; walking the set sorts it, and asking for the
 * content hash clears the stale flag. The tests build small sets from Key, read them back through
 * Keys, and finish with the difference between two sets, which goes by key even when their item
 * types differ.
 */
#include "Runtime/GI/Enlighten/HashedSortedSet.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
Hash128 Key(uint64_t first, uint64_t second)
{
    // The first word fills bytes 0 to 7 and the second bytes 8 to 15, in the machine's own byte
    // order.
    Hash128 key;
    std::memcpy(key.bytes, &first, 8);
    std::memcpy(key.bytes + 8, &second, 8);
    return key;
}

template <typename Item> std::vector<Hash128> Keys(HashedSortedSet<Item>& set)
{
    std::vector<Hash128> keys;
    for (const Item& item : set)
        keys.push_back(HashedSortedSet<Item>::KeyOf(item));
    return keys;
}

TEST(HashedSortedSetTest, ReadsSortByFirstWordThenSecondUnsignedAndDropDuplicates)
{
    HashedSortedSet<Hash128> set;
    EXPECT_FALSE(set.IsUnsorted());
    EXPECT_EQ(set.GetContentHash(), Hash128{});
    for (const Hash128& key : {Key(2, 1), Key(~0ull, 0), Key(1, 5), Key(2, 0), Key(1, 5)})
        set.Insert(key);
    EXPECT_TRUE(set.IsUnsorted());
    EXPECT_TRUE(set.IsHashStale());
    // ~0ull comes last only under an unsigned comparison; as a signed word it would be -1 and
    // lead.
    EXPECT_EQ(Keys(set), (std::vector<Hash128>{Key(1, 5), Key(2, 0), Key(2, 1), Key(~0ull, 0)}));
    EXPECT_FALSE(set.IsUnsorted());
}

TEST(HashedSortedSetTest, ContentHashChainsSpookyOverKeysInOrder)
{
    HashedSortedSet<Hash128> a, b;
    for (const Hash128& key : {Key(3, 3), Key(1, 1), Key(2, 2)})
        a.Insert(key);
    for (const Hash128& key : {Key(2, 2), Key(3, 3), Key(1, 1)})
        b.Insert(key);
    uint64_t h1 = 0, h2 = 0;
    // Each call takes h1 and h2 as seeds and overwrites them with its result, so the order of the
    // keys counts.
    for (const Hash128& key : {Key(1, 1), Key(2, 2), Key(3, 3)})
        SpookyHash::Hash128(key.bytes, 16, &h1, &h2);
    EXPECT_EQ(a.GetContentHash(), Key(h1, h2));
    EXPECT_EQ(b.GetContentHash(), a.GetContentHash());
    EXPECT_FALSE(a.IsHashStale());
}

TEST(HashedSortedSetTest, RemoveMovesTheLastIntoPlaceAndIgnoresAbsentKeys)
{
    HashedSortedSet<GIRegistration> set;
    for (uint64_t i = 1; i <= 4; ++i)
        set.Insert(GIRegistration{Key(i, 0), Key(0, 100 + i)});
    EXPECT_TRUE(set.Remove(Key(2, 0)));
    EXPECT_FALSE(set.Remove(Key(9, 0)));
    EXPECT_EQ(Keys(set), (std::vector<Hash128>{Key(1, 0), Key(3, 0), Key(4, 0)}));
    ASSERT_NE(set.Find(Key(4, 0)), nullptr);
    EXPECT_EQ(set.Find(Key(4, 0))->m_KitGuid, Key(0, 104));
    EXPECT_EQ(set.Find(Key(2, 0)), nullptr);
}

TEST(HashedSortedSetTest, AppendGrowsToTwiceTheCapacityOrTheNeedAndClearFrees)
{
    HashedSortedSet<Hash128> loaded, fresh;
    loaded.Insert(Key(1, 0));
    for (uint64_t i = 5; i > 1; --i)
        fresh.Insert(Key(i, 0));
    ASSERT_EQ(loaded.capacity(), 1u);
    // One key is held and four arrive: twice the capacity is 2, the need is 5, so 5 wins.
    ASSERT_TRUE(loaded.Append(fresh));
    EXPECT_EQ(loaded.capacity(), 5u);
    EXPECT_EQ(loaded.size(), 5u);
    EXPECT_TRUE(loaded.IsUnsorted());
    fresh.Clear();
    EXPECT_EQ(fresh.capacity(), 0u);
    EXPECT_TRUE(fresh.IsUnsorted());
    EXPECT_TRUE(fresh.IsHashStale());
    HashedSortedSet<Hash128> empty;
    ASSERT_TRUE(loaded.Append(empty));
    EXPECT_EQ(loaded.capacity(), 5u);
    EXPECT_TRUE(loaded.IsUnsorted());
}

TEST(HashedSortedSetTest, DifferenceListsAddedKeysAndRemovedItems)
{
    HashedSortedSet<GILightEntry> current;
    current.Insert(GILightEntry{Key(1, 0), 11});
    current.Insert(GILightEntry{Key(3, 0), 33});
    current.Insert(GILightEntry{Key(5, 0), 55});
    HashedSortedSet<Hash128> wanted;
    for (const Hash128& key : {Key(4, 0), Key(3, 0), Key(6, 0)})
        wanted.Insert(key);
    dynamic_array<Hash128> added;
    dynamic_array<GILightEntry> removed;
    // {1, 3, 5} against {3, 4, 6}: 4 and 6 are added, 1 and 5 removed, 3 stays, which makes 4
    // changes.
    EXPECT_EQ(ComputeSetDifference(current, wanted, added, removed), 4u);
    ASSERT_EQ(added.size(), 2u);
    EXPECT_EQ(added[0], Key(4, 0));
    EXPECT_EQ(added[1], Key(6, 0));
    ASSERT_EQ(removed.size(), 2u);
    EXPECT_EQ(removed[0].m_InstanceID, 11);
    EXPECT_EQ(removed[1].m_InstanceID, 55);

    // Same keys in other orders: equal content hashes, nothing to do.
    HashedSortedSet<Hash128> a, b;
    a.Insert(Key(1, 0));
    a.Insert(Key(2, 0));
    b.Insert(Key(2, 0));
    b.Insert(Key(1, 0));
    dynamic_array<Hash128> removedKeys;
    // added still holds two keys from the call above, so the call has to empty it.
    EXPECT_EQ(ComputeSetDifference(a, b, added, removedKeys), 0u);
    EXPECT_TRUE(added.empty());
    EXPECT_TRUE(removedKeys.empty());
}
} // namespace
