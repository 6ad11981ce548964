/*
 * Exercises the UI core's item pool, its pool of lists and a list that keeps an index of its
 * items, by calling them directly and comparing counts, pointers and contents. The list tests
 * start from four strings named a to d, so an expected order can be written as a short text. That
 * text comes from a helper that also compares the index with the storage, so a check of the order
 * covers both.
 */
#include "Tests/Scripts/EngineUI/EngineUIFixture.h"

#include "Scripts/EngineUI/Core/IndexedUniqueList.h"
#include "Scripts/EngineUI/Core/PooledLists.h"
#include "Scripts/EngineUI/Core/ReusePool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using calvex::Ref;
using calvex::String;
using OrvelEngine::UI::IndexedUniqueList;
using OrvelEngine::UI::PooledLists;
using OrvelEngine::UI::ReusePool;

using PoolsTests = EngineUIFixture;
using Ints = calvex::List<int32_t>;

// The list's items by their texts, in storage order; each item's index checked against its place.
std::string Contents(const IndexedUniqueList<String>& list)
{
    std::string text;
    for (int32_t i = 0; i < list.Count(); ++i)
    {
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and would
        // not compile in a function that returns a string.
        EXPECT_EQ(list.IndexOf(list[i]), i);
        text += list[i]->ToUtf8();
    }
    return text;
}

struct Letters
{
    Ref<String> a = calvex::NewString("a"), b = calvex::NewString("b"), c = calvex::NewString("c"),
                d = calvex::NewString("d");
    IndexedUniqueList<String> Filled() const
    {
        IndexedUniqueList<String> list;
        for (const Ref<String>& item : {a, b, c, d})
            list.Add(item);
        return list;
    }
};

TEST_F(PoolsTests, PoolReusesWhatWasReturnedAndLogsARepeatedReturn)
{
    ReusePool<Ints> pool;
    Ref<Ints> first = pool.Take();
    EXPECT_EQ(pool.createdCount(), 1);
    EXPECT_EQ(pool.activeCount(), 1);
    pool.Return(first);
    EXPECT_EQ(pool.idleCount(), 1);
    EXPECT_EQ(pool.activeCount(), 0);
    EXPECT_EQ(pool.Take().Get(), first.Get()) << "the same item, nothing created";
    EXPECT_EQ(pool.createdCount(), 1);
    // The temporary Take above made the item active again, so this return is a regular one and the
    // next is the repeat that gets logged.
    pool.Return(first);
    pool.Return(first);
    EXPECT_EQ(LogsContaining("returned again").size(), 1u);
}

TEST_F(PoolsTests, PooledListComesBackEmpty)
{
    Ref<Ints> list = PooledLists<int32_t>::Take();
    list->Add(7);
    PooledLists<int32_t>::Return(list);
    Ref<Ints> again = PooledLists<int32_t>::Take();
    EXPECT_EQ(again.Get(), list.Get());
    EXPECT_EQ(again->Count(), 0);
    PooledLists<int32_t>::Return(again);
}

// Removal swaps the last item into the freed place; removing the last keeps the order.
TEST_F(PoolsTests, RemovalSwapsTheLastItemIn)
{
    const Letters l;
    struct Case
    {
        Ref<String> removed;
        const char* left;
    };
    // From abcd, removing b moves d into place 1 and gives adc; d is last itself, so abc keeps its
    // order; removing a gives dbc.
    for (const Case& c : {Case{l.b, "adc"}, Case{l.d, "abc"}, Case{l.a, "dbc"}})
    {
        IndexedUniqueList<String> list = l.Filled();
        EXPECT_TRUE(list.Remove(c.removed));
        EXPECT_EQ(Contents(list), c.left);
        EXPECT_FALSE(list.Contains(c.removed));
        EXPECT_FALSE(list.Remove(c.removed)) << "already gone";
    }
}

TEST_F(PoolsTests, UniqueListRefusesDuplicatesAndBadIndices)
{
    const Letters l;
    IndexedUniqueList<String> list = l.Filled();
    EXPECT_FALSE(list.AddUnique(l.c));
    EXPECT_EQ(list.Count(), 4);
    // Add of a present item raises before it changes anything.
    EXPECT_EQ(Raised([&] { list.Add(l.a); }).rfind("System.ArgumentException", 0), 0u);
    EXPECT_EQ(Contents(list), "abcd");
    // Four items make 4 the first index out of range. rfind from position 0 can match at the start
    // alone, so a result of 0 means the text begins with the exception's type.
    EXPECT_EQ(Raised([&] { (void)list[4]; }).rfind("System.ArgumentOutOfRangeException", 0), 0u);
    EXPECT_EQ(Raised([&] { list.RemoveAt(-1); }).rfind("System.ArgumentOutOfRangeException", 0), 0u);
    list.Set(1, calvex::NewString("e"));
    EXPECT_EQ(Contents(list), "aecd");
    EXPECT_FALSE(list.Contains(l.b)) << "the replaced item leaves the index";
    EXPECT_EQ(list.IndexOf(l.b), -1);
}

TEST_F(PoolsTests, RemoveAllAndSortKeepTheIndex)
{
    const Letters l;
    IndexedUniqueList<String> list = l.Filled();
    // Removing a swaps d into place 0; d is then removed from there too and c moves in, which
    // leaves cb.
    list.RemoveAll([&](const Ref<String>& s) { return s.Get() == l.a.Get() || s.Get() == l.d.Get(); });
    EXPECT_EQ(Contents(list), "cb") << "the swapped-in item is tested again";
    list = l.Filled();
    list.Sort([](const Ref<String>& x, const Ref<String>& y) { return y->ToUtf8().compare(x->ToUtf8()); });
    EXPECT_EQ(Contents(list), "dcba");
    list.RemoveAll([](const Ref<String>&) { return true; });
    EXPECT_EQ(list.Count(), 0);
}
} // namespace
