#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"

#include <cstddef>
#include <cstdint>

// A fixed-block allocator: carves bubbles (multiples of 4 KB) from the memory
// manager into equal blocks threaded on an intrusive free list. Allocation and
// free are a pointer pop and push; the most recently freed block is handed out
// first. Bubbles go back to the memory manager only when the pool is destroyed.
// Not thread-safe: each pool is used from one thread at a time by its owner.
class MemoryPool
{
public:
    // Blocks are at least 8 bytes; the bubble size is rounded up to a multiple
    // of 4,096 and to at least one block. The thread-safety flag and the name
    // describe the pool's use; neither changes its behaviour.
    MemoryPool(bool threadSafe, const char* name, uint32_t blockSize, uint32_t bubbleSize, int32_t label,
               uint32_t alignment = 16);
    ~MemoryPool();
    MemoryPool(const MemoryPool&) = delete;
    MemoryPool& operator=(const MemoryPool&) = delete;

    // A block, or null (with an error logged) when size exceeds the block size
    // or no bubble could be added.
    void* Allocate(size_t size);
    void* Allocate() { return Allocate(m_BlockSize); }
    // Returns a block to the free list; null is ignored.
    void Deallocate(void* block);

    uint32_t GetBlockSize() const { return m_BlockSize; }
    uint32_t GetBubbleSize() const { return m_BubbleSize; }
    uint32_t GetBlocksPerBubble() const { return m_BlocksPerBubble; }
    size_t GetBubbleCount() const { return m_Bubbles.size(); }

    // Hands a pool allocated with label PoolAlloc to the static registry, which
    // destroys and frees it at engine clean-up.
    static void RegisterStaticPool(MemoryPool* pool);

private:
    void AddBubble();

    uint32_t m_BlockSize;
    uint32_t m_BubbleSize;
    uint32_t m_BlocksPerBubble;
    dynamic_array<void*> m_Bubbles;
    void* m_FreeList = nullptr;
    uint32_t m_Alignment;
    int32_t m_Label;
    bool m_CanGrow = true;
};
