/*
 * Serves blocks from a free list whose links are stored in the free blocks themselves. Allocate
 * pops the head and adds a bubble when the list is empty; Deallocate pushes. Pools given to
 * RegisterStaticPool are deleted together with the registry.
 */
#include "Runtime/Core/Pools/MemoryPool.h"

#include "Runtime/Core/Callbacks/RuntimeStatic.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Utilities/Format.h"

#include <cstring>

namespace
{
// A free block must have room for the link, a pointer of 8 bytes.
constexpr uint32_t kMinBlockSize = 8;
constexpr uint32_t kBubbleGranularity = 4096;

uint32_t RoundUpToBubble(uint32_t size)
{
    // 5000 becomes 8192, while 4096 stays as it is.
    return (size + kBubbleGranularity - 1) / kBubbleGranularity * kBubbleGranularity;
}

// Blocks need not be pointer-aligned (block sizes such as 13 are allowed), so
// the free-list link is read and written bytewise.
void* ReadLink(const void* block)
{
    void* next;
    memcpy(&next, block, sizeof(next));
    return next;
}

void WriteLink(void* block, void* next)
{
    memcpy(block, &next, sizeof(next));
}

// The pools handed over by their creators, destroyed at engine clean-up.
struct StaticPoolRegistry
{
    dynamic_array<MemoryPool*> pools{kMemPoolAlloc};

    ~StaticPoolRegistry()
    {
        for (MemoryPool* pool : pools)
            OrvelDelete(pool, kMemPoolAlloc);
    }
};

RuntimeStatic<StaticPoolRegistry> s_StaticPools(kMemPoolAlloc, 16);
} // namespace

// The initialisers build on each other in member order. Block size 13 with bubble size 100 gives a
// bubble of 4096 and 315 blocks, with 1 byte unused.
MemoryPool::MemoryPool(bool, const char*, uint32_t blockSize, uint32_t bubbleSize, int32_t label,
                       uint32_t alignment)
    : m_BlockSize(blockSize < kMinBlockSize ? kMinBlockSize : blockSize),
      m_BubbleSize(RoundUpToBubble(bubbleSize > m_BlockSize ? bubbleSize : m_BlockSize)),
      m_BlocksPerBubble(m_BubbleSize / m_BlockSize), m_Bubbles(label), m_Alignment(alignment), m_Label(label)
{
}

MemoryPool::~MemoryPool()
{
    // Frees the bubbles even if blocks are still handed out, so no block may be used after its
    // pool.
    for (void* bubble : m_Bubbles)
        FreeWithLabel(bubble, m_Label);
    m_FreeList = nullptr;
}

void* MemoryPool::Allocate(size_t size)
{
    if (size > m_BlockSize)
    {
        ORVEL_LOG_ERROR(
            FormatToTempString("requested larger amount than block size! requested: %d, blocksize: %d",
                               static_cast<int>(size), static_cast<int>(m_BlockSize))
                .c_str());
        return nullptr;
    }
    if (m_FreeList == nullptr)
        AddBubble();
    void* block = m_FreeList;
    // The link must be read before the block is handed out, as the caller may overwrite it.
    if (block != nullptr)
        m_FreeList = ReadLink(block);
    return block;
}

void MemoryPool::Deallocate(void* block)
{
    if (block == nullptr)
        return;
    WriteLink(block, m_FreeList);
    m_FreeList = block;
}

void MemoryPool::AddBubble()
{
    if (!m_CanGrow)
        return;
    char* bubble = static_cast<char*>(
        AllocateMemory(m_BubbleSize, m_Alignment, m_Label, kAllocateOptionFailureAllowed, "", __LINE__));
    // The bubble is recorded before its blocks are threaded, so the destructor can free it; if no
    // slot can be had, the bubble is given back and the free list stays as it was.
    void** slot = bubble != nullptr ? m_Bubbles.EmplaceBackUninitialized() : nullptr;
    if (slot == nullptr)
    {
        if (bubble != nullptr)
            FreeWithLabel(bubble, m_Label);
        ORVEL_LOG_ERROR("out of memory!");
        return;
    }
    *slot = bubble;
    // Threads the blocks in address order, so a new bubble is handed out from its start.
    for (uint32_t i = 0; i + 1 < m_BlocksPerBubble; ++i)
        WriteLink(bubble + i * m_BlockSize, bubble + (i + 1) * m_BlockSize);
    WriteLink(bubble + (m_BlocksPerBubble - 1) * m_BlockSize, m_FreeList);
    m_FreeList = bubble;
}

void MemoryPool::RegisterStaticPool(MemoryPool* pool)
{
    StaticPoolRegistry* registry = s_StaticPools.Get();
    // On failure the pool is not taken over and stays with the caller.
    if (registry == nullptr || registry->pools.EmplaceBackUninitialized() == nullptr)
    {
        ORVEL_LOG_ERROR("A static memory pool was registered while the pool registry was unavailable.");
        return;
    }
    registry->pools.back() = pool;
}
