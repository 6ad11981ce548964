#include "Runtime/Core/Containers/dynamic_array.h"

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
