/*
 * Pins down the contract of the growable list: storage growth, insertion, removal, search, sorting
 * and iteration. The central point is that count and storage are separate. Clear only resets the
 * count, Get checks against the storage, and ToArray gives out the storage itself, so callers can
 * see stale slots or share the array with the list.
 */
#include "Tests/Scripts/WidgetKit/WidgetKitFixture.h"

#include "Scripts/WidgetKit/Core/BufferList.h"

#include <vector>

namespace
{
using OrvelEngine::Vector3;
using WidgetKit::BufferList;
using WidgetKit::NewBufferList;
using Ints = BufferList<int32_t>;
using Objects = BufferList<calvex::Ref<calvex::MObject>>;

using BufferLists = WidgetKitFixture;

std::vector<int32_t> Contents(Ints& list)
{
    std::vector<int32_t> values;
    for (int32_t v : list)
        values.push_back(v);
    return values;
}

calvex::Ref<Ints> ListOf(std::initializer_list<int32_t> values)
{
    calvex::Ref<Ints> list = NewBufferList<int32_t>();
    for (int32_t v : values)
        list->Add(v);
    return list;
}

TEST_F(BufferLists, GrowsByDoublingFrom32AndKeepsStorageOnClear)
{
    calvex::Ref<Ints> list = NewBufferList<int32_t>();
    EXPECT_TRUE(list->items.IsNull());
    list->Add(7);
    EXPECT_EQ(list->Capacity(), 32);
    // Adds 32 more to the one already there. The 33rd element no longer fits in 32 slots, so the
    // capacity doubles to 64.
    for (int32_t i = 1; i < 33; ++i)
        list->Add(i);
    EXPECT_EQ(list->count, 33);
    EXPECT_EQ(list->Capacity(), 64);
    list->Clear();
    EXPECT_EQ(list->count, 0);
    EXPECT_EQ(list->Get(0), 7); // the stale slot reads without error
    // Index 64 is the first one past the storage. The limit is the capacity, not the count, which
    // is 0 at this point.
    EXPECT_EQ(Raised([&] { list->Get(64); }).rfind("System.IndexOutOfRangeException", 0), 0u);
    list->FreeStorage();
    // With the storage gone there is no array to index, so the same read now raises a null
    // reference instead of a range error.
    EXPECT_EQ(Raised([&] { list->Get(0); }).rfind("System.NullReferenceException", 0), 0u);
}

TEST_F(BufferLists, InsertOutsideTheCountAppends)
{
    struct Case
    {
        int32_t index;
        std::vector<int32_t> result;
    };
    // With three elements, index 3 equals the count and already means append. Both -1 and 100 lie
    // outside and end up at the same place without an error.
    for (const Case& c : {Case{0, {9, 1, 2, 3}}, Case{2, {1, 2, 9, 3}}, Case{3, {1, 2, 3, 9}},
                          Case{-1, {1, 2, 3, 9}}, Case{100, {1, 2, 3, 9}}})
    {
        calvex::Ref<Ints> list = ListOf({1, 2, 3});
        list->Insert(c.index, 9);
        EXPECT_EQ(Contents(*list), c.result) << c.index;
    }
}

TEST_F(BufferLists, RemovalsClearTheFreedSlots)
{
    calvex::Ref<Ints> list = ListOf({4, 5, 4, 6});
    EXPECT_TRUE(list->Remove(4));
    EXPECT_EQ(Contents(*list), (std::vector<int32_t>{5, 4, 6}));
    // Only the first 4 was removed. The rest moved down one slot, and the slot left over at the
    // end was reset to 0.
    EXPECT_EQ(list->Get(3), 0);
    EXPECT_FALSE(list->Remove(8));
    list->RemoveAt(1);
    EXPECT_EQ(Contents(*list), (std::vector<int32_t>{5, 6}));
    EXPECT_EQ(list->Get(2), 0);
    list->RemoveAt(2); // out of range: silent
    list->RemoveAt(-1);
    EXPECT_EQ(list->count, 2);
    EXPECT_EQ(list->Pop(), 6);
    EXPECT_EQ(list->Get(1), 0);
    EXPECT_EQ(list->Pop(), 5);
    EXPECT_EQ(list->Pop(), 0); // empty: the default value
    // The list has no storage yet, so removal must cope with a null array.
    EXPECT_FALSE(NewBufferList<int32_t>()->Remove(0));
}

TEST_F(BufferLists, ToArrayHandsOutTheShrunkStorageItself)
{
    calvex::Ref<Ints> list = ListOf({1, 2, 3, 4, 5});
    calvex::Ref<calvex::Array<int32_t>> array = list->ToArray();
    ASSERT_FALSE(array.IsNull());
    EXPECT_EQ(array->GetLength(), 5);
    // Same object, not a copy: the array was cut from 32 slots to 5 and stays the list's own
    // storage. Writing to it therefore writes to the list.
    EXPECT_TRUE(calvex::ReferenceEquals(array, list->items));
    list->Clear();
    // An empty list gives null rather than an array of length zero, and drops its storage too.
    EXPECT_TRUE(list->ToArray().IsNull());
    EXPECT_TRUE(list->items.IsNull());
}

TEST_F(BufferLists, SortIsStableAndSkipsShortLists)
{
    calvex::Ref<BufferList<Vector3>> list = NewBufferList<Vector3>();
    // Keys in x, insertion order in y.
    for (const Vector3& v : {Vector3{3, 0, 0}, Vector3{1, 1, 0}, Vector3{2, 2, 0}, Vector3{1, 3, 0},
                             Vector3{0, 4, 0}, Vector3{2, 5, 0}})
        list->Add(v);
    int32_t calls = 0;
    list->Sort(
        [&](const Vector3& a, const Vector3& b)
        {
            ++calls;
            return a.x < b.x ? -1 : (a.x > b.x ? 1 : 0);
        });
    std::vector<float> order;
    for (const Vector3& v : *list)
        order.push_back(v.y);
    // The two elements with key 1 were inserted as 1 and 3, and the two with key 2 as 2 and 5.
    // Each pair keeps that order.
    EXPECT_EQ(order, (std::vector<float>{4, 1, 3, 2, 5, 0}));
    EXPECT_GT(calls, 0);
    calvex::Ref<Ints> single = ListOf({1});
    // The comma expression counts the call and returns 1. Lists of one or no element must not call
    // the comparer at all.
    single->Sort([&](int32_t, int32_t) { return ++calls, 1; });
    const int32_t before = calls;
    NewBufferList<int32_t>()->Sort([&](int32_t, int32_t) { return ++calls, 1; });
    EXPECT_EQ(calls, before);
}

TEST_F(BufferLists, NullElementsAreUnequalToEverySearch)
{
    calvex::Ref<Objects> list = NewBufferList<calvex::Ref<calvex::MObject>>();
    const calvex::Ref<calvex::MObject> object(calvex::NewString(std::string_view("kept")).Get());
    list->Add(nullptr);
    list->Add(object);
    EXPECT_EQ(list->IndexOf(object), 1);
    EXPECT_TRUE(list->Contains(object));
    EXPECT_FALSE(list->Contains(nullptr));
    // The null sits at index 0, yet searching for it reports nothing.
    EXPECT_EQ(list->IndexOf(nullptr), -1);
    // Removal by value still finds the null one.
    EXPECT_TRUE(list->Remove(nullptr));
    EXPECT_EQ(list->count, 1);
    EXPECT_EQ(list->IndexOf(object), 0);
}

TEST_F(BufferLists, IterationSeesElementsAddedMeanwhile)
{
    calvex::Ref<Ints> list = ListOf({1, 2});
    std::vector<int32_t> seen;
    // The loop must read the count again at each step, because the 3 is added while the first
    // element is being visited.
    for (int32_t v : *list)
    {
        seen.push_back(v);
        if (v == 1)
            list->Add(3);
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 3}));
}
} // namespace
