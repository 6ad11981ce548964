#pragma once

#include "Runtime/Animation/Runtime/Allocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <new>
#include <vector>

// An allocator for the animation runtime's tests: it keeps every live block
// with its size and alignment, fails the test on a block it did not make or
// one returned at a lower alignment than asked, and lets the fixture check
// that everything made was freed.
class CountingAllocator final : public trovant::memory::Allocator
{
public:
    struct Block
    {
        size_t size;
        size_t alignment;
    };

    ~CountingAllocator()
    {
        for (const auto& [pointer, block] : m_Live)
            ::operator delete(pointer, std::align_val_t(block.alignment));
    }

    void* Allocate(size_t size, size_t alignment) override
    {
        void* pointer = ::operator new(size, std::align_val_t(alignment));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(pointer) % alignment, 0u);
        m_Live[pointer] = {size, alignment};
        m_Made.push_back({size, alignment});
        return pointer;
    }
    void Deallocate(void* pointer) override
    {
        auto found = m_Live.find(pointer);
        ASSERT_NE(found, m_Live.end()) << "freed a block this allocator did not make";
        ::operator delete(pointer, std::align_val_t(found->second.alignment));
        m_Live.erase(found);
    }

    size_t LiveCount() const { return m_Live.size(); }
    // The alignment the live block at pointer was asked for, 0 for none.
    size_t AlignmentOf(const void* pointer) const
    {
        auto found = m_Live.find(const_cast<void*>(pointer));
        return found == m_Live.end() ? 0 : found->second.alignment;
    }
    // Every block made so far, in order.
    const std::vector<Block>& Made() const { return m_Made; }

private:
    std::map<void*, Block> m_Live;
    std::vector<Block> m_Made;
};

// A fixture whose allocator must be balanced when each test ends.
class AnimationRuntimeTest : public testing::Test
{
protected:
    void TearDown() override { EXPECT_EQ(allocator.LiveCount(), 0u) << "blocks left unfreed"; }

    CountingAllocator allocator;
};
