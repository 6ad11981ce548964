/*
 * Checks handles that pack an 8-bit generation above a 24-bit slot index, so that 0x02000001 is
 * slot 1 in its second generation. Freeing a slot makes its handle stale and puts the index on a
 * free list that is used newest first; a fresh index is taken only when that list is empty. Each
 * test uses its own allocator, which makes the exact values predictable.
 */
#include "Runtime/Core/Pools/HandleAllocator.h"

#include <gtest/gtest.h>

namespace
{
TEST(HandleAllocator, ReusedSlotGetsANewGenerationAndOldHandlesGoStale)
{
    HandleAllocator handles(kMemDefault);
    uint32_t first = handles.Allocate();
    EXPECT_EQ(first, 0x01000001u);
    EXPECT_TRUE(handles.IsValid(first));
    handles.Free(first);
    EXPECT_FALSE(handles.IsValid(first));
    uint32_t second = handles.Allocate();
    EXPECT_EQ(second, 0x02000001u);
    EXPECT_FALSE(handles.IsValid(first));
    EXPECT_TRUE(handles.IsValid(second));
}

TEST(HandleAllocator, MostRecentlyFreedIndexIsReusedFirst)
{
    HandleAllocator handles(kMemDefault);
    uint32_t a = handles.Allocate();
    uint32_t b = handles.Allocate();
    uint32_t c = handles.Allocate();
    EXPECT_EQ(HandleAllocator::GetIndex(c), 3u);
    handles.Free(a);
    handles.Free(c);
    EXPECT_EQ(HandleAllocator::GetIndex(handles.Allocate()), 3u);
    EXPECT_EQ(HandleAllocator::GetIndex(handles.Allocate()), 1u);
    EXPECT_EQ(HandleAllocator::GetIndex(handles.Allocate()), 4u);
    EXPECT_TRUE(handles.IsValid(b));
}

TEST(HandleAllocator, GenerationWrapsAfter256Reuses)
{
    HandleAllocator handles(kMemDefault);
    uint32_t handle = handles.Allocate();
    // The first handle has generation 1, so 255 reuses reach 256, which wraps to 0. One more reuse
    // gives 0x01000001, the value the slot started with.
    for (int i = 0; i < 255; ++i)
    {
        handles.Free(handle);
        handle = handles.Allocate();
    }
    EXPECT_EQ(handle, 0x00000001u);
    EXPECT_TRUE(handles.IsValid(handle));
    handles.Free(handle);
    EXPECT_EQ(handles.Allocate(), 0x01000001u);
}

TEST(HandleAllocator, StaleAndForeignHandlesAreNeitherValidNorFreed)
{
    HandleAllocator handles(kMemDefault);
    uint32_t stale = handles.Allocate();
    handles.Free(stale);
    uint32_t live = handles.Allocate();
    handles.Free(stale);       // must not free the slot now held by live
    handles.Free(0x00FFFFFFu); // the reserved slot
    handles.Free(0x01000099u); // never allocated
    EXPECT_TRUE(handles.IsValid(live));
    EXPECT_FALSE(handles.IsValid(0));
    EXPECT_FALSE(handles.IsValid(0x00FFFFFFu));
    // Had Free(stale) released the slot, live's index would head the free list and be handed out
    // here.
    EXPECT_NE(HandleAllocator::GetIndex(handles.Allocate()), HandleAllocator::GetIndex(live));
}

TEST(HandleAllocator, FreeAllLeavesTheHighestIndexAtTheHead)
{
    HandleAllocator handles(kMemDefault);
    uint32_t h[4];
    for (uint32_t& handle : h)
        handle = handles.Allocate();
    // Index 2 is already free when FreeAll runs, yet 4 and 3 come out first afterwards.
    handles.Free(h[1]);
    handles.FreeAll();
    for (uint32_t handle : h)
        EXPECT_FALSE(handles.IsValid(handle));
    EXPECT_EQ(HandleAllocator::GetIndex(handles.Allocate()), 4u);
    EXPECT_EQ(HandleAllocator::GetIndex(handles.Allocate()), 3u);
}

TEST(HandleAllocator, ClearStartsOverWithoutHandingOutIndexZero)
{
    HandleAllocator handles(kMemDefault);
    uint32_t old = handles.Allocate();
    handles.Clear();
    // Must be asked before allocating again: generations restart too, so the next handle has the
    // same value as old.
    EXPECT_FALSE(handles.IsValid(old));
    EXPECT_EQ(handles.Allocate(), 0x01000001u);
    EXPECT_EQ(handles.AllocateIndex(), 2u);
}
} // namespace
