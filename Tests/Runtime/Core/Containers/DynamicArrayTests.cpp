#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/BaseAllocator.h"

#include <gtest/gtest.h>

#include <string>

TEST(DynamicArray, AppendGrowsCapacityByDoubling)
{
    dynamic_array<int> array(kMemDefault);
    size_t seen[5];
    for (int i = 0; i < 5; ++i)
    {
        array.push_back(i);
        seen[i] = array.capacity();
    }
    EXPECT_EQ(seen[0], 1u);
    EXPECT_EQ(seen[1], 2u);
    EXPECT_EQ(seen[2], 4u);
    EXPECT_EQ(seen[4], 8u);
    EXPECT_EQ(array.get_memory_label(), kMemDefault);
}

TEST(DynamicArray, ReserveBelowCapacityChangesNothing)
{
    dynamic_array<int> array;
    array.reserve(10);
    const int* storage = array.data();
    array.reserve(3);
    EXPECT_EQ(array.capacity(), 10u);
    EXPECT_EQ(array.data(), storage);
}

TEST(DynamicArray, ExternalStorageIsBorrowedUntilGrowth)
{
    int external[3] = {7, 8, 9};
    {
        dynamic_array<int> array;
        array.AssignExternal(external, external + 3);
        EXPECT_FALSE(array.owns_data());
        EXPECT_EQ(array.size(), 3u);
        EXPECT_EQ(array[2], 9);
        array.push_back(10);
        EXPECT_TRUE(array.owns_data());
        EXPECT_NE(array.data(), external);
        EXPECT_EQ(array[0], 7);
        EXPECT_EQ(array[3], 10);
    }
    EXPECT_EQ(external[0], 7);
}

TEST(DynamicArray, InsertAndEraseKeepOrder)
{
    dynamic_array<int> array = {1, 5};
    int middle[] = {2, 3, 4};
    array.insert(array.begin() + 1, middle, middle + 3);
    array.erase(array.begin());
    ASSERT_EQ(array.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(array[i], i + 2);
}

TEST(DynamicArray, HoldsNonTrivialElementsAcrossGrowth)
{
    dynamic_array<std::string> array;
    for (int i = 0; i < 100; ++i)
        array.emplace_back(std::string(40, char('a' + i % 26)));
    array.resize(50);
    EXPECT_EQ(array[49], std::string(40, char('a' + 49 % 26)));
    dynamic_array<std::string> copy = array;
    EXPECT_EQ(copy.size(), 50u);
    EXPECT_EQ(copy[0], array[0]);
}

namespace
{
// A label in the custom range that no allocator serves: every request fails.
constexpr int32_t kUnservedLabel = kFirstCustomMemoryLabel + 500;

BaseAllocator* OwnerOf(const void* p)
{
    return GetMemoryManager().FindOwner(p);
}

// Counts live instances so tests can see who destroys what.
struct Counted
{
    explicit Counted(int v) : value(v) { ++live; }
    Counted(const Counted& other) : value(other.value) { ++live; }
    ~Counted() { --live; }
    Counted& operator=(const Counted&) = default;
    int value;
    static int live;
};
int Counted::live = 0;
} // namespace

// Storage is served by the allocator of the array's label, from its first
// allocation through reallocation, growth out of borrowed memory, and a label
// set before the first allocation.
TEST(DynamicArray, StorageLivesUnderTheArraysLabel)
{
    ASSERT_TRUE(GetMemoryManager().IsActive());
    const int32_t labels[] = {kMemDefault, kMemTexture, kMemBaseObject, kMemProfiler};
    ASSERT_NE(GetMemoryManager().GetAllocator(kMemTexture), GetMemoryManager().GetAllocator(kMemDefault));
    for (int32_t label : labels)
    {
        BaseAllocator* expected = GetMemoryManager().GetAllocator(label);
        dynamic_array<int> grown(label);
        for (int i = 0; i < 100; ++i)
            grown.push_back(i);
        EXPECT_EQ(OwnerOf(grown.data()), expected) << GetMemoryLabelName(label);

        int external[2] = {1, 2};
        dynamic_array<int> borrowed(label);
        borrowed.AssignExternal(external, external + 2);
        borrowed.push_back(3);
        EXPECT_EQ(OwnerOf(borrowed.data()), expected) << GetMemoryLabelName(label);

        dynamic_array<std::string> relabelled;
        relabelled.set_memory_label(label);
        relabelled.resize(5, std::string(32, 'x'));
        EXPECT_EQ(relabelled.get_memory_label(), label);
        EXPECT_EQ(OwnerOf(relabelled.data()), expected) << GetMemoryLabelName(label);
    }
}

TEST(DynamicArray, FailedGrowthLeavesTheArrayUnchanged)
{
    dynamic_array<int> array(kUnservedLabel);
    EXPECT_EQ(array.push_back(1), nullptr);
    EXPECT_EQ(array.EmplaceBackUninitialized(), nullptr);
    EXPECT_FALSE(array.reserve(4));
    EXPECT_FALSE(array.resize(4, 7));
    int values[] = {1, 2, 3};
    EXPECT_EQ(array.insert(array.begin(), values, values + 3), nullptr);
    EXPECT_TRUE(array.empty());
    EXPECT_EQ(array.capacity(), 0u);
    EXPECT_EQ(array.data(), nullptr);

    // Borrowed storage stays borrowed and intact when the copy cannot be made.
    dynamic_array<int> borrowed(kUnservedLabel);
    borrowed.AssignExternal(values, values + 3);
    EXPECT_EQ(borrowed.push_back(4), nullptr);
    EXPECT_FALSE(borrowed.owns_data());
    EXPECT_EQ(borrowed.data(), values);
    EXPECT_EQ(borrowed.size(), 3u);
}

TEST(DynamicArray, CapacityBeyondTheAddressSpaceIsRefused)
{
    dynamic_array<uint64_t> array;
    array.push_back(5);
    EXPECT_FALSE(array.reserve(SIZE_MAX / 4));
    EXPECT_EQ(array.capacity(), 1u);
    EXPECT_EQ(array[0], 5u);
}

TEST(DynamicArray, GrowthChoosesDoubleOrTheNeededSize)
{
    struct Case
    {
        size_t initialCapacity;
        size_t newSize;
        bool doubleOnGrowth;
        size_t expectedCapacity;
    } cases[] = {
        {4, 6, true, 8},  // doubling is enough
        {4, 9, true, 9},  // doubling falls short: the needed size
        {4, 6, false, 6}, // without the flag: the needed size
        {0, 3, true, 3},  // nothing to double
        {8, 5, true, 8},  // fits: no growth
    };
    for (const Case& c : cases)
    {
        dynamic_array<int> resized;
        resized.reserve(c.initialCapacity);
        EXPECT_TRUE(resized.resize(c.newSize, 1, c.doubleOnGrowth));
        EXPECT_EQ(resized.capacity(), c.expectedCapacity) << c.initialCapacity << " -> " << c.newSize;
        EXPECT_EQ(resized.size(), c.newSize);
    }

    // Insertion always doubles when that is enough.
    dynamic_array<int> inserted;
    inserted.reserve(4);
    inserted.resize(4, 0);
    int values[] = {1, 2, 3};
    inserted.insert(inserted.begin() + 2, values, values + 3);
    EXPECT_EQ(inserted.capacity(), 8u);
    int expected[] = {0, 0, 1, 2, 3, 0, 0};
    ASSERT_EQ(inserted.size(), 7u);
    for (size_t i = 0; i < 7; ++i)
        EXPECT_EQ(inserted[i], expected[i]);
}

// Passing one of the array's own elements while it must grow: the value is
// taken before the storage moves.
TEST(DynamicArray, OwnElementsCanBeAppendedAcrossGrowth)
{
    dynamic_array<std::string> array;
    array.push_back(std::string(40, 'a'));
    for (int i = 0; i < 6; ++i)
        ASSERT_NE(array.push_back(array[0]), nullptr);
    array.insert(array.begin(), array.back());
    array.resize(array.capacity() + 1, array[1]);
    for (const std::string& text : array)
        EXPECT_EQ(text, std::string(40, 'a'));
}

// Elements in borrowed storage belong to the lender: the array never destroys them.
TEST(DynamicArray, BorrowedElementsAreNotDestroyed)
{
    Counted::live = 0;
    {
        Counted lent[3] = {Counted(1), Counted(2), Counted(3)};
        {
            dynamic_array<Counted> array;
            array.AssignExternal(lent, lent + 3);
            array.pop_back();
            array.resize(1, Counted(0));
            EXPECT_EQ(Counted::live, 3);
            array.clear();
            EXPECT_EQ(Counted::live, 3);
        }
        EXPECT_EQ(Counted::live, 3);
        {
            // Once copied into storage of its own, the array destroys its copies.
            dynamic_array<Counted> array;
            array.AssignExternal(lent, lent + 3);
            array.emplace_back(4);
            EXPECT_EQ(Counted::live, 7);
        }
        EXPECT_EQ(Counted::live, 3);
    }
    EXPECT_EQ(Counted::live, 0);
}
