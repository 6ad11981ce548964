/*
 * Checks how a growable byte buffer manages its storage: the capacity after each append, the
 * alignment of the data, and what copying, assigning and moving carry over. Capacity is compared
 * exactly, so a change of growth policy shows up here.
 */
#include "Runtime/Core/Utilities/GrowableBuffer.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(GrowableBuffer, AppendGrowsAtLeastByDoublingAndKeepsBytes)
{
    GrowableBuffer buffer;
    EXPECT_EQ(buffer.GetSize(), 0u);
    EXPECT_TRUE(buffer.Append("abcd", 4));
    EXPECT_EQ(buffer.GetCapacity(), 4u);
    EXPECT_TRUE(buffer.Append("e", 1));
    EXPECT_EQ(buffer.GetCapacity(), 8u);
    // The buffer now needs 5 + 10 = 15 bytes and doubling 8 gives 16, which is enough. The very
    // first append had nothing to double and got exactly its 4 bytes.
    EXPECT_TRUE(buffer.Append("0123456789", 10));
    EXPECT_EQ(buffer.GetCapacity(), 16u);
    EXPECT_EQ(buffer.GetSize(), 15u);
    EXPECT_EQ(memcmp(buffer.GetData(), "abcde0123456789", 15), 0);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer.GetData()) % 64, 0u);
    buffer.Clear();
    EXPECT_EQ(buffer.GetSize(), 0u);
    EXPECT_EQ(buffer.GetCapacity(), 16u);
}

TEST(GrowableBuffer, CopiesAllocateTheFullCapacityAndCarryTheUserWord)
{
    GrowableBuffer original;
    original.Reserve(100);
    original.Append("xyz", 3);
    original.SetUserWord(0xABCDEF);
    GrowableBuffer copy(original);
    EXPECT_EQ(copy.GetCapacity(), 100u);
    EXPECT_EQ(copy.GetSize(), 3u);
    EXPECT_EQ(copy.GetUserWord(), 0xABCDEFu);
    EXPECT_NE(copy.GetData(), original.GetData());
    copy.GetData()[0] = 'Q';
    EXPECT_EQ(original.GetData()[0], 'x');

    GrowableBuffer assigned;
    assigned.Append("old", 3);
    assigned = original;
    EXPECT_EQ(memcmp(assigned.GetData(), "xyz", 3), 0);
    // The cast to an rvalue reference selects the move constructor, which leaves the source
    // without data.
    GrowableBuffer moved(static_cast<GrowableBuffer&&>(assigned));
    EXPECT_EQ(moved.GetSize(), 3u);
    EXPECT_EQ(assigned.GetData(), nullptr);

    GrowableBuffer empty;
    GrowableBuffer emptyCopy(empty);
    EXPECT_EQ(emptyCopy.GetData(), nullptr);
}
