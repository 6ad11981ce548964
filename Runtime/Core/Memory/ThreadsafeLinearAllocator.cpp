#include "Runtime/Core/Memory/ThreadsafeLinearAllocator.h"

#include "Runtime/Core/Memory/LowLevelAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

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
constexpr int32_t kNoBlock = -1;

JobHeader* HeaderOf(const void* user)
{
    return reinterpret_cast<JobHeader*>(const_cast<char*>(static_cast<const char*>(user)) - 16);
}

char* PlaceUser(char* raw, size_t alignment)
{
    uintptr_t v = reinterpret_cast<uintptr_t>(raw) + 16;
    return reinterpret_cast<char*>((v + alignment - 1) & ~uintptr_t(alignment - 1));
}

// The block the calling thread bumps in, and the allocator it belongs to
// (by serial: an allocator made at a freed one's address is another).
struct ThreadBlock
{
    uint64_t serial;
    int32_t block;
};
constinit thread_local ThreadBlock t_ThreadBlock = {0, kNoBlock};

// Gives the thread's block back when the thread ends without detaching.
struct ThreadBlockReleaser
{
    bool armed = false;
    ~ThreadBlockReleaser()
    {
        if (t_ThreadBlock.block != kNoBlock)
            ThreadsafeLinearAllocator::ReleaseThreadBlock(t_ThreadBlock.serial, t_ThreadBlock.block);
        t_ThreadBlock = {0, kNoBlock};
    }
};
thread_local ThreadBlockReleaser t_Releaser;

// The live allocators, so that a thread's block is given back only to an
// allocator that still exists. Never destroyed: threads may end after the
// static destructors ran.
struct InstanceList
{
    Mutex mutex;
    ThreadsafeLinearAllocator* head = nullptr;
    uint64_t nextSerial = 1;
};
InstanceList& Instances()
{
    alignas(InstanceList) static unsigned char storage[sizeof(InstanceList)];
    static InstanceList* list = new (storage) InstanceList();
    return *list;
}
} // namespace

ThreadsafeLinearAllocator::ThreadsafeLinearAllocator(int32_t blockSize, int32_t maxBlockCount,
                                                     const char* name)
    : BaseAllocator(name), m_BlockSize(blockSize),
      m_MaxBlockCount(std::max(0, std::min(maxBlockCount, kMaxIndexableBlocks)))
{
    // One region for every block, so that ownership is a range test; the
    // system backs only the blocks that get used.
    m_Memory = static_cast<char*>(LowLevelAllocator::Malloc(size_t(m_MaxBlockCount) * size_t(m_BlockSize)));
    m_BlockStorage = LowLevelAllocator::CallocChecked(size_t(m_MaxBlockCount) + 1, sizeof(Block));
    if (m_Memory == nullptr || m_BlockStorage == nullptr)
        m_MaxBlockCount = 0;
    m_Blocks = reinterpret_cast<Block*>((reinterpret_cast<uintptr_t>(m_BlockStorage) + 63) & ~uintptr_t(63));
    InstanceList& list = Instances();
    Mutex::AutoLock lock(list.mutex);
    // An allocator made over a live one that was never destroyed would link
    // the list into a loop that every ending thread then walks for ever
    // under the lock: the caller's fault, stopped where it is made.
    for (const ThreadsafeLinearAllocator* a = list.head; a != nullptr; a = a->m_NextInstance)
    {
        if (a == this)
        {
            std::fprintf(stderr, "A job allocator was made over a live one that was never destroyed.\n");
            abort();
        }
    }
    m_Serial = list.nextSerial++;
    m_NextInstance = list.head;
    list.head = this;
}

ThreadsafeLinearAllocator::~ThreadsafeLinearAllocator()
{
    {
        InstanceList& list = Instances();
        Mutex::AutoLock lock(list.mutex);
        for (ThreadsafeLinearAllocator** link = &list.head; *link != nullptr; link = &(*link)->m_NextInstance)
        {
            if (*link == this)
            {
                *link = m_NextInstance;
                break;
            }
        }
    }
    if (t_ThreadBlock.serial == m_Serial)
        t_ThreadBlock = {0, kNoBlock};
    LowLevelAllocator::Free(m_Memory);
    LowLevelAllocator::Free(m_BlockStorage);
}

void ThreadsafeLinearAllocator::ReleaseThreadBlock(uint64_t serial, int32_t block)
{
    InstanceList& list = Instances();
    Mutex::AutoLock lock(list.mutex);
    for (ThreadsafeLinearAllocator* a = list.head; a != nullptr; a = a->m_NextInstance)
    {
        if (a->m_Serial == serial)
        {
            a->ReleaseBlock(block);
            return;
        }
    }
}

void ThreadsafeLinearAllocator::ReleaseBlock(int32_t index)
{
    m_Blocks[index].owned.store(0, std::memory_order_release);
}

void ThreadsafeLinearAllocator::DetachThread()
{
    if (t_ThreadBlock.serial != m_Serial || t_ThreadBlock.block == kNoBlock)
        return;
    ReleaseBlock(t_ThreadBlock.block);
    t_ThreadBlock = {0, kNoBlock};
}

// Under the mutex (every claim of a block holds it): claims a drained block
// that no thread bumps in, or a new block. kNoBlock when none is left.
int32_t ThreadsafeLinearAllocator::SelectBlock()
{
    int32_t count = m_BlockCount.load();
    for (int32_t i = 0; i < count; ++i)
    {
        Block& block = m_Blocks[i];
        if (block.owned.load(std::memory_order_acquire) != 0 || block.Live() != 0)
            continue;
        block.offset.store(0, std::memory_order_relaxed);
        block.owned.store(1, std::memory_order_relaxed);
        return i;
    }
    if (count >= m_MaxBlockCount)
        return kNoBlock;
    Block& block = m_Blocks[count];
    block.offset.store(0, std::memory_order_relaxed);
    block.owned.store(1, std::memory_order_relaxed);
    m_BlockCount.store(count + 1);
    return count;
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

void* ThreadsafeLinearAllocator::Place(int32_t index, uint32_t offset, size_t total, size_t size,
                                       size_t alignment)
{
    Block& block = m_Blocks[index];
    block.offset.store(offset + uint32_t(total), std::memory_order_relaxed);
    block.made.store(block.made.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    char* raw = MemoryOf(index) + offset;
    char* user = PlaceUser(raw, alignment);
    *HeaderOf(user) =
        JobHeader{size, uint32_t((uint32_t(index) << 1) | (uint32_t(user - raw) << 9)), kLiveMarker};
    return user;
}

void* ThreadsafeLinearAllocator::Allocate(size_t size, size_t alignment)
{
    size_t total = size + alignment + 15;
    if (total >= size_t(m_BlockSize))
        return AllocateOverflow(total, size, alignment);
    const ThreadBlock current = t_ThreadBlock;
    if (current.serial == m_Serial && current.block != kNoBlock)
    {
        // Only this thread bumps in its block, so the offset is its own. Once
        // every block of it is freed the block starts again at its beginning:
        // bumping on through freed memory would touch every page of every
        // thread's block before any is reused, so a steady frame would grow
        // the process until all of them were backed.
        Block& block = m_Blocks[current.block];
        const uint32_t offset = block.Live() == 0 ? 0 : block.offset.load(std::memory_order_relaxed);
        if (offset + total <= uint32_t(m_BlockSize))
            return Place(current.block, offset, total, size, alignment);
    }
    return AllocateSlow(total, size, alignment);
}

void* ThreadsafeLinearAllocator::AllocateSlow(size_t total, size_t size, size_t alignment)
{
    ThreadBlock& current = t_ThreadBlock;
    if (current.block != kNoBlock)
    {
        if (current.serial == m_Serial)
        {
            SampleUsed();
            ReleaseBlock(current.block);
        }
        else
        {
            ReleaseThreadBlock(current.serial, current.block);
        }
        current = {0, kNoBlock};
    }
    int32_t index;
    {
        Mutex::AutoLock lock(m_Mutex);
        index = SelectBlock();
    }
    if (index == kNoBlock)
        return AllocateOverflow(total, size, alignment);
    t_Releaser.armed = true;
    current = {m_Serial, index};
    return Place(index, 0, total, size, alignment);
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
    // A free by another thread releases: the block's next user sees
    // everything written before it.
    const int32_t index = int32_t((header->info >> 1) & 0xFF);
    Block& block = m_Blocks[index];
    const ThreadBlock current = t_ThreadBlock;
    if (current.serial == m_Serial && current.block == index)
        block.freedByOwner.store(block.freedByOwner.load(std::memory_order_relaxed) + 1,
                                 std::memory_order_relaxed);
    else
        block.freedByOthers.fetch_add(1, std::memory_order_release);
}

bool ThreadsafeLinearAllocator::DeallocateIfOwned(void* p)
{
    if (!Owns(p))
        return false;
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
    if (c >= m_Memory && c < m_Memory + size_t(m_BlockCount.load()) * size_t(m_BlockSize))
        return true;
    return m_OverflowCount.load() > 0 && m_OverflowBlocks.Contains(p);
}

size_t ThreadsafeLinearAllocator::GetBlockSize(const void* p) const
{
    return size_t(HeaderOf(p)->size);
}

uint64_t ThreadsafeLinearAllocator::SampleUsed() const
{
    uint64_t used = 0;
    int32_t count = m_BlockCount.load();
    for (int32_t i = 0; i < count; ++i)
        if (m_Blocks[i].Live() != 0)
            used += std::min(m_Blocks[i].offset.load(std::memory_order_relaxed), uint32_t(m_BlockSize));
    uint64_t peak = m_Peak.load(std::memory_order_relaxed);
    while (used > peak && !m_Peak.compare_exchange_weak(peak, used, std::memory_order_relaxed))
    {
    }
    return used;
}

uint64_t ThreadsafeLinearAllocator::GetUsedBytes() const
{
    return SampleUsed();
}

uint64_t ThreadsafeLinearAllocator::GetPeakUsedBytes() const
{
    SampleUsed();
    return m_Peak.load(std::memory_order_relaxed);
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
        live += m_Blocks[i].Live();
    return live + uint32_t(m_OverflowCount.load());
}
