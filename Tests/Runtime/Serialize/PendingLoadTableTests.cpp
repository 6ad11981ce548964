#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Serialize/PendingLoadTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

namespace
{
// A distinct address for every ID, so a lookup that answers another ID's entry cannot pass.
Object* FakeObject(int32_t id)
{
    return reinterpret_cast<Object*>(uintptr_t(0x1000) + (uintptr_t(uint32_t(id)) << 4));
}

PendingLoadEntry EntryFor(int32_t id)
{
    PendingLoadEntry entry;
    entry.object = FakeObject(id);
    entry.readRequested = (id & 4) != 0;
    return entry;
}

// IDs at the edges of the direct pages (1024 slots, IDs two apart), far apart, and outside the direct range.
const int32_t kEdgeIDs[] = {0,       2, 2046, 2048,  4094,          4096,      1 << 24,  (1 << 25) - 2,
                            1 << 25, 3, -10,  -2048, INT32_MAX - 1, INT32_MAX, INT32_MIN};

std::vector<int32_t> Visited(PendingLoadTable& table)
{
    std::vector<int32_t> ids;
    table.ForEach(
        [&](int32_t id, const PendingLoadEntry& entry)
        {
            EXPECT_EQ(entry.object, FakeObject(id)) << id;
            ids.push_back(id);
        });
    return ids;
}
} // namespace

TEST(PendingLoadTable, EveryIDIsFoundVisitedOnceAndErasedAlone)
{
    PendingLoadTable table;
    for (int32_t id : kEdgeIDs)
        ASSERT_TRUE(table.Insert(id, EntryFor(id))) << id;
    ASSERT_EQ(table.size(), std::size(kEdgeIDs));

    std::vector<int32_t> remaining(std::begin(kEdgeIDs), std::end(kEdgeIDs));
    // Erase from the middle outwards, so pages and the hash table lose entries in every order.
    std::vector<int32_t> order = remaining;
    std::rotate(order.begin(), order.begin() + order.size() / 2, order.end());
    for (int32_t erased : order)
    {
        for (int32_t id : remaining)
        {
            PendingLoadEntry* found = table.Find(id);
            ASSERT_NE(found, nullptr) << id;
            EXPECT_EQ(found->object, FakeObject(id)) << id;
            EXPECT_EQ(found->readRequested, (id & 4) != 0) << id;
            // Neighbours that were never inserted share a page (or the hash table) with it, and are absent.
            for (int64_t neighbour : {int64_t(id) - 2, int64_t(id) + 2})
            {
                if (neighbour >= INT32_MIN && neighbour <= INT32_MAX &&
                    std::find(std::begin(kEdgeIDs), std::end(kEdgeIDs), neighbour) == std::end(kEdgeIDs))
                {
                    EXPECT_EQ(table.Find(int32_t(neighbour)), nullptr) << neighbour;
                }
            }
        }
        std::vector<int32_t> visited = Visited(table);
        std::vector<int32_t> sorted = visited;
        std::sort(sorted.begin(), sorted.end());
        std::vector<int32_t> expected = remaining;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(sorted, expected);

        EXPECT_TRUE(table.Erase(erased)) << erased;
        EXPECT_FALSE(table.Erase(erased)) << erased;
        EXPECT_EQ(table.Find(erased), nullptr) << erased;
        remaining.erase(std::find(remaining.begin(), remaining.end(), erased));
        EXPECT_EQ(table.size(), remaining.size());
    }
    EXPECT_TRUE(table.empty());
    EXPECT_TRUE(Visited(table).empty());
}

TEST(PendingLoadTable, DirectIDsAreVisitedInAscendingOrderBeforeTheRest)
{
    PendingLoadTable table;
    for (int32_t id : {9000, -10, 2048, 7, 2, 1 << 25, 2046})
        ASSERT_TRUE(table.Insert(id, EntryFor(id)));
    std::vector<int32_t> visited = Visited(table);
    ASSERT_EQ(visited.size(), 7u);
    EXPECT_EQ(std::vector<int32_t>(visited.begin(), visited.begin() + 4),
              (std::vector<int32_t>{2, 2046, 2048, 9000}));
}

TEST(PendingLoadTable, RefusesWhatItCannotHoldAndKeepsTheFirstEntry)
{
    PendingLoadTable table;
    ASSERT_TRUE(table.Insert(2048, EntryFor(2048)));
    ASSERT_TRUE(table.Insert(-10, EntryFor(-10)));
    for (int32_t id : {2048, -10})
    {
        PendingLoadEntry other = EntryFor(id + 100);
        EXPECT_FALSE(table.Insert(id, other)) << id;
        EXPECT_EQ(table.Find(id)->object, FakeObject(id)) << id;
    }
    EXPECT_FALSE(table.Insert(4, PendingLoadEntry())) << "an entry without an object";
    EXPECT_FALSE(table.Insert(-1, EntryFor(-1)));
    EXPECT_FALSE(table.Insert(-2, EntryFor(-2)));
    EXPECT_EQ(table.Find(-1), nullptr);
    EXPECT_EQ(table.Find(-2), nullptr);
    EXPECT_EQ(table.Find(4), nullptr);
    EXPECT_EQ(table.size(), 2u);
}

TEST(PendingLoadTable, PagesGoBackWhenTheirLastEntryIsErased)
{
    BaseAllocator* heap = GetMemoryManager().GetAllocator(kMemSerialization);
    ASSERT_NE(heap, nullptr);
    PendingLoadTable table;
    // A page beyond the ones filled below, so the page directory does not grow meanwhile.
    ASSERT_TRUE(table.Insert(3 * 2048, EntryFor(3 * 2048)));
    const uint64_t before = heap->GetUsedBytes();
    for (int32_t id = 0; id < 3 * 2048; id += 2)
        ASSERT_TRUE(table.Insert(id, EntryFor(id)));
    EXPECT_GT(heap->GetUsedBytes(), before);
    for (int32_t id = 3 * 2048 - 2; id >= 0; id -= 2)
        ASSERT_TRUE(table.Erase(id));
    EXPECT_EQ(heap->GetUsedBytes(), before);
    EXPECT_EQ(Visited(table), std::vector<int32_t>{3 * 2048});
}

TEST(PendingLoadTable, FarEvenIDsAreDirectAndVisitedInAscendingOrder)
{
    PendingLoadTable table;
    // Either side of a chunk edge, past 2^25, the largest even ID, and two that stay in the hash table.
    const int32_t ids[] = {INT32_MAX - 1, 7, 1 << 25, (1 << 21) - 2, -10, 1 << 21, 2};
    for (int32_t id : ids)
        ASSERT_TRUE(table.Insert(id, EntryFor(id))) << id;
    std::vector<int32_t> visited = Visited(table);
    ASSERT_EQ(visited.size(), std::size(ids));
    EXPECT_EQ(std::vector<int32_t>(visited.begin(), visited.begin() + 5),
              (std::vector<int32_t>{2, (1 << 21) - 2, 1 << 21, 1 << 25, INT32_MAX - 1}));
    for (int32_t id : ids)
        ASSERT_TRUE(table.Erase(id)) << id;
    EXPECT_TRUE(Visited(table).empty());
}
