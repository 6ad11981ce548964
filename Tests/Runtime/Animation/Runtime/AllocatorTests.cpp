#include "Runtime/Animation/Runtime/Allocator.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/StackAllocator.h"
#include "Runtime/Core/Memory/TLSAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace
{

using trovant::memory::TrovantAllocator;

bool Aligned(const void* p, size_t alignment)
{
    return reinterpret_cast<uintptr_t>(p) % alignment == 0;
}

// Blocks of both labels come back at the alignment asked, hold what is
// written into them and are freed through the allocator.
TEST(AnimationRuntimeAllocator, AllocatesAtTheAlignmentAskedUnderItsLabel)
{
    for (int32_t label : {int32_t(kMemAnimation), int32_t(kMemTempAlloc)})
    {
        TrovantAllocator allocator(label);
        EXPECT_EQ(allocator.GetLabel(), label);
        for (size_t alignment : {size_t(1), size_t(4), size_t(8), size_t(16), size_t(64)})
        {
            void* p = allocator.Allocate(100, alignment);
            ASSERT_NE(p, nullptr);
            EXPECT_TRUE(Aligned(p, alignment)) << "label " << label << " alignment " << alignment;
            std::memset(p, 0xAB, 100);
            allocator.Deallocate(p);
        }
    }
}

// A mixer frees its weights before its output: temporaries freed out of
// order all go back to the thread's stack.
TEST(AnimationRuntimeAllocator, TemporariesFreedOutOfOrderAllReturn)
{
    TLSAllocator<StackAllocator>* front = GetMemoryManager().GetThreadTempAllocator();
    StackAllocator* stack = front ? front->GetThreadAllocator() : nullptr;
    ASSERT_NE(stack, nullptr);
    const uint32_t before = stack->GetAllocationCount();

    TrovantAllocator temporaries(kMemTempAlloc);
    void* output = temporaries.Allocate(256, 16);
    void* weights = temporaries.Allocate(64, 4);
    void* mask = temporaries.Allocate(16, 1);
    EXPECT_EQ(stack->GetAllocationCount(), before + 3);
    temporaries.Deallocate(weights);
    temporaries.Deallocate(output);
    temporaries.Deallocate(mask);
    EXPECT_EQ(stack->GetAllocationCount(), before);

    // The stack is whole again: a new block starts where the first did.
    void* again = temporaries.Allocate(256, 16);
    EXPECT_EQ(again, output);
    temporaries.Deallocate(again);
}

} // namespace
