#include "Runtime/Core/Memory/ThreadsafeLinearAllocator.h"

#include "Runtime/Core/Memory/LowLevelAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"

#include <algorithm>
#include <cstring>

namespace
{
// The 16 bytes before each user pointer. Info: bit 0 = overflow block, bits
// 1-8 = block index, bits 9-31 = distance from the raw start.
struct JobHeader
{
    uint64_t size;
    uint32_t info;
    uint32_t marker;
};
static_assert(sizeof(JobHeader) == 16, "the job header is 16 bytes");

constexpr int32_t kMaxIndexableBlocks = 256;

JobHeader* HeaderOf(const void* user)
{
    return reinterpret_cast<JobHeader*>(const_cast<char*>(static_cast<const char*>(user)) - 16);
}

char* PlaceUser(char* raw, size_t alignment)
{
    uintptr_t v = reinterpret_cast<uintptr_t>(raw) + 16;
    return reinterpret_cast<char*>((v + alignment - 1) & ~uintptr_t(alignment - 1));
}
} // namespace

ThreadsafeLinearAllocator::ThreadsafeLinearAllocator(int32_t blockSize, int32_t maxBlockCount,
                                                     const char* name)
    : BaseAllocator(name), m_BlockSize(blockSize),
      m_MaxBlockCount(std::min(maxBlockCount, kMaxIndexableBlocks))
{
    m_Blocks = static_cast<Block*>(LowLevelAllocator::CallocChecked(size_t(m_MaxBlockCount), sizeof(Block)));
    if (m_Blocks == nullptr)
        m_MaxBlockCount = 0;
    Mutex::AutoLock lock(m_Mutex);
    SelectBlock();
}

ThreadsafeLinearAllocator::~ThreadsafeLinearAllocator()
{
    Mutex::AutoLock lock(m_Mutex);
    for (int32_t i = 0; i < m_BlockCount.load(); ++i)
        LowLevelAllocator::Free(m_Blocks[i].memory);
    LowLevelAllocator::Free(m_Blocks);
}

// Under the mutex (every writer of the current index holds it): makes a
// drained block other than the current one, or a new block, current.
bool ThreadsafeLinearAllocator::SelectBlock()
{
    int32_t count = m_BlockCount.load();
    for (int32_t i = 0; i < count; ++i)
    {
        if (i == m_Current.load() || m_Blocks[i].live.load() != 0)
            continue;
        m_Blocks[i].offset.store(0);
        m_Current.store(i);
        return true;
    }
    if (count >= m_MaxBlockCount)
        return false;
    char* memory = static_cast<char*>(LowLevelAllocator::Malloc(size_t(m_BlockSize)));
    if (memory == nullptr)
        return false;
    Block& block = m_Blocks[count];
    block.memory = memory;
    block.offset.store(0);
    block.live.store(0);
    m_BlockCount.store(count + 1);
    m_Current.store(count);
    return true;
}

void* ThreadsafeLinearAllocator::AllocateOverflow(size_t total, size_t size, size_t alignment)
{
    char* raw = static_cast<char*>(AllocateWithLabel(total, kMemTempOverflow, 16, "", __LINE__));
    if (raw == nullptr)
        return nullptr;
    char* user = PlaceUser(raw, alignment);
    *HeaderOf(user) = JobHeader{size, uint32_t(1 | (uint32_t(user - raw) << 9)), kLiveMarker};
    m_OverflowBlocks.Insert(user);
    m_OverflowCount.fetch_add(1);
    return user;
}

void* ThreadsafeLinearAllocator::Allocate(size_t size, size_t alignment)
{
    size_t total = size + alignment + 15;
    if (total >= size_t(m_BlockSize))
        return AllocateOverflow(total, size, alignment);
    for (;;)
    {
        int32_t index = m_Current.load();
        if (index < 0)
            return AllocateOverflow(total, size, alignment);
        Block& block = m_Blocks[index];
        block.live.fetch_add(1);
        uint32_t end = block.offset.fetch_add(uint32_t(total)) + uint32_t(total);
        if (end <= uint32_t(m_BlockSize))
        {
            char* raw = block.memory + end - total;
            char* user = PlaceUser(raw, alignment);
            *HeaderOf(user) =
                JobHeader{size, uint32_t((index << 1) | (uint32_t(user - raw) << 9)), kLiveMarker};
            return user;
        }
        block.live.fetch_sub(1);
        Mutex::AutoLock lock(m_Mutex);
        if (m_Current.load() == index && !SelectBlock())
            m_Current.compare_exchange_strong(index, -1);
    }
}

void ThreadsafeLinearAllocator::Deallocate(void* p)
{
    if (p == nullptr)
        return;
    JobHeader* header = HeaderOf(p);
    header->marker = kFreedMarker;
    if ((header->info & 1) != 0)
    {
        m_OverflowBlocks.Erase(p);
        m_OverflowCount.fetch_sub(1);
        FreeWithLabel(static_cast<char*>(p) - (header->info >> 9), kMemTempOverflow);
        return;
    }
    int32_t index = int32_t((header->info >> 1) & 0xFF);
    Block& block = m_Blocks[index];
    if (block.live.fetch_sub(1) == 1 && m_Current.load() < 0)
    {
        Mutex::AutoLock lock(m_Mutex);
        if (m_Current.load() < 0 && block.live.load() == 0)
        {
            block.offset.store(0);
            m_Current.store(index);
        }
    }
}

bool ThreadsafeLinearAllocator::DeallocateIfOwned(void* p)
{
    Deallocate(p);
    return true;
}

void* ThreadsafeLinearAllocator::Reallocate(void* p, size_t size, size_t alignment)
{
    if (p == nullptr)
        return Allocate(size, alignment);
    size_t oldSize = HeaderOf(p)->size;
    if (oldSize >= size && (reinterpret_cast<uintptr_t>(p) & (alignment - 1)) == 0)
        return p;
    void* q = Allocate(size, alignment);
    if (q == nullptr)
        return nullptr;
    memcpy(q, p, std::min(oldSize, size));
    Deallocate(p);
    return q;
}

bool ThreadsafeLinearAllocator::Owns(const void* p) const
{
    const char* c = static_cast<const char*>(p);
    int32_t count = m_BlockCount.load();
    for (int32_t i = 0; i < count; ++i)
        if (c >= m_Blocks[i].memory && c < m_Blocks[i].memory + m_BlockSize)
            return true;
    return m_OverflowCount.load() > 0 && m_OverflowBlocks.Contains(p);
}

size_t ThreadsafeLinearAllocator::GetBlockSize(const void* p) const
{
    return size_t(HeaderOf(p)->size);
}

uint64_t ThreadsafeLinearAllocator::GetUsedBytes() const
{
    uint64_t used = 0;
    int32_t count = m_BlockCount.load();
    for (int32_t i = 0; i < count; ++i)
        if (m_Blocks[i].live.load() != 0)
            used += std::min(m_Blocks[i].offset.load(), uint32_t(m_BlockSize));
    return used;
}

uint64_t ThreadsafeLinearAllocator::GetReservedBytes() const
{
    return uint64_t(m_BlockCount.load()) * uint64_t(m_BlockSize);
}

uint32_t ThreadsafeLinearAllocator::GetAllocationCount() const
{
    uint32_t live = 0;
    int32_t count = m_BlockCount.load();
    for (int32_t i = 0; i < count; ++i)
        live += m_Blocks[i].live.load();
    return live + uint32_t(m_OverflowCount.load());
}
