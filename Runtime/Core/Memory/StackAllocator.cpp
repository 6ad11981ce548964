/*
 * Serves a thread's temporary requests by bumping a pointer through one block, with a header
 * before each user pointer linking back to the block below. Requests that do not fit go to the
 * overflow allocator and are recorded by address, so a later free or reallocation can tell them
 * from foreign blocks. Frees out of order only mark the header, and the space returns once the
 * blocks above are gone. The overflow peak gathered meanwhile tells FrameMaintenance how far to
 * grow the block once the stack is empty.
 */
#include "Runtime/Core/Memory/StackAllocator.h"

#include "Runtime/Core/Memory/LowLevelAllocator.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr size_t kGrowthStep = 1048576;

char* AlignUp(char* p, size_t alignment)
{
    uintptr_t v = reinterpret_cast<uintptr_t>(p);
    return reinterpret_cast<char*>((v + alignment - 1) & ~uintptr_t(alignment - 1));
}
size_t AlignUp(size_t v, size_t alignment)
{
    return (v + alignment - 1) & ~(alignment - 1);
}
// Raises the alignment to at least 16 and keeps larger powers of two: 8 gives (7 | 15) + 1 = 16,
// 64 gives 64.
size_t OverflowAlignment(size_t alignment)
{
    return ((alignment - 1) | 15) + 1;
}
} // namespace

// If the system refuses the block, the size becomes 0, so no request fits and all go to the
// overflow allocator.
StackAllocator::StackAllocator(size_t blockSize, const char* name, BaseAllocator* overflow)
    : BaseAllocator(name), m_Block(static_cast<char*>(LowLevelAllocator::Malloc(blockSize))),
      m_BlockSize(m_Block ? blockSize : 0), m_Free(m_Block), m_Overflow(overflow)
{
    AddStatsOwner(0, int64_t(m_BlockSize), 0, 0);
    UpdateInlineLimit();
}

StackAllocator::~StackAllocator()
{
    LowLevelAllocator::Free(m_Block);
}

size_t StackAllocator::FreeBytesBehindTop() const
{
    return size_t(m_Block + m_BlockSize - m_Free);
}

void* StackAllocator::AllocateOverflow(size_t size, size_t alignment)
{
    void* p = m_Overflow->Allocate(size, OverflowAlignment(alignment));
    // A block that cannot be recorded is handed back, since DeallocateIfOwned would later refuse
    // it as foreign.
    if (p != nullptr && !m_OverflowBlocks.Insert(p))
    {
        m_Overflow->Deallocate(p);
        return nullptr;
    }
    if (p != nullptr)
    {
        m_OverflowUsed += m_Overflow->GetBlockSize(p);
        m_OverflowPeak = std::max(m_OverflowPeak, m_OverflowUsed);
    }
    return p;
}

void* StackAllocator::Allocate(size_t size, size_t alignment)
{
    char* freePos = m_Free;
    // The header space is a multiple of the alignment, so the user pointer stays aligned with its
    // header in the 16 bytes just before it. With alignment 64 and size 100, the user pointer is
    // 64 past the rounded start and the fit test asks for 164 rounded up to 192.
    size_t headerSpace = AlignUp(size_t(16), alignment);
    char* rounded = AlignUp(freePos, alignment);
    char* end = m_Block + m_BlockSize;
    if (size < kMaxBlockRequest && rounded < end &&
        size_t(end - rounded) >= AlignUp(size + headerSpace, alignment))
    {
        char* user = rounded + headerSpace;
        *HeaderOf(user) = Header{m_Top, uint32_t(size << 1), 0};
        m_Top = user;
        m_Free = user + size;
        CountMade(size);
        return user;
    }
    return AllocateOverflow(size, alignment);
}

bool StackAllocator::DeallocateIfOwned(void* p)
{
    if (p == nullptr)
        return true;
    if (!InBlock(p))
    {
        // Blocks of the overflow allocator that another path made are not
        // this stack's to count or free.
        if (!m_OverflowBlocks.Erase(p))
            return false;
        // The size must be read before the block is freed.
        m_OverflowUsed -= m_Overflow->GetBlockSize(p);
        m_Overflow->Deallocate(p);
        return true;
    }
    Header* header = HeaderOf(p);
    // Counted here even when the block is only marked, so the walk below must not count it again.
    CountFreed(header->sizeAndFreed >> 1);
    if (p != m_Top)
    {
        header->sizeAndFreed |= 1; // reclaimed once everything above is freed
        return true;
    }
    m_Top = header->previous;
    // With A, B and C stacked, freeing B only marks it; freeing C then steps over B, and the free
    // position returns to the end of A.
    while (m_Top != nullptr && IsFreed(m_Top))
        m_Top = HeaderOf(m_Top)->previous;
    m_Free = m_Top ? m_Top + SizeOf(m_Top) : m_Block;
    return true;
}

void* StackAllocator::Reallocate(void* p, size_t size, size_t alignment)
{
    if (p == nullptr)
        return Allocate(size, alignment);
    if (!InBlock(p))
    {
        if (!m_OverflowBlocks.Contains(p))
            return nullptr;
        uint64_t oldSize = m_Overflow->GetBlockSize(p);
        void* q = m_Overflow->Reallocate(p, size, OverflowAlignment(alignment));
        if (q != nullptr && q != p)
        {
            m_OverflowBlocks.Erase(p);
            // The block has moved already and the old one is gone, so a failed insert cannot be
            // undone and the caller still gets its data.
            if (!m_OverflowBlocks.Insert(q))
            {
                // Not recordable: the block leaves this stack's books.
                m_OverflowUsed -= oldSize;
                return q;
            }
        }
        if (q != nullptr)
        {
            m_OverflowUsed = m_OverflowUsed - oldSize + m_Overflow->GetBlockSize(q);
            m_OverflowPeak = std::max(m_OverflowPeak, m_OverflowUsed);
        }
        return q;
    }
    size_t oldSize = SizeOf(p);
    bool aligned = (reinterpret_cast<uintptr_t>(p) & (alignment - 1)) == 0;
    // A block below the top may only shrink, as growth would run into the next header.
    bool canResize = size <= oldSize || p == m_Top;
    if (aligned && canResize && size < oldSize + FreeBytesBehindTop() && size < kMaxBlockRequest)
    {
        Header* header = HeaderOf(p);
        header->sizeAndFreed = uint32_t(size << 1);
        if (p == m_Top)
            m_Free = static_cast<char*>(p) + size;
        CountResize(oldSize, size);
        return p;
    }
    void* q = Allocate(size, alignment);
    if (q == nullptr)
        return nullptr;
    memcpy(q, p, std::min(size, oldSize));
    // When the new block was stacked above the old one, this only marks the old one freed.
    DeallocateIfOwned(p);
    return q;
}

void StackAllocator::CountResize(size_t oldSize, size_t size)
{
    if (size < oldSize)
    {
        // A shrink counts as bytes freed with no block count, so neither total is ever lowered.
        AddOwned(m_Freed, oldSize - size);
        return;
    }
    AddOwned(m_Made, size - oldSize);
    RaisePeakToLive();
}

void StackAllocator::RaisePeakToLive()
{
    uint64_t used = LiveTotals() & kBytesMask;
    if (used <= m_PeakUsedBytes.load(std::memory_order_relaxed))
        return;
    m_PeakUsedBytes.store(used, std::memory_order_relaxed);
    // The inline limit derives from the peak, so it must follow each raise.
    UpdateInlineLimit();
}

bool StackAllocator::FitsWithinPeak(uintptr_t end, size_t size) const
{
    return end <= m_FitLimit &&
           (LiveTotals() & kBytesMask) + size <= m_PeakUsedBytes.load(std::memory_order_relaxed);
}

void StackAllocator::UpdateInlineLimit()
{
    const uintptr_t block = reinterpret_cast<uintptr_t>(m_Block);
    // The 15 bytes held back leave room for rounding a block's end up to 16.
    m_FitLimit = m_BlockSize > 15 ? block + m_BlockSize - 15 : block;
    const uintptr_t belowPeak = block + sizeof(Header) + m_PeakUsedBytes.load(std::memory_order_relaxed);
    m_InlineLimit = std::min(m_FitLimit, belowPeak);
}

bool StackAllocator::Owns(const void* p) const
{
    if (p == m_Top && p != nullptr)
        return true;
    // While anything is live, any address inside the block counts as owned, even one in a block
    // marked freed.
    if (m_Top != nullptr && InBlock(p))
        return true;
    return m_OverflowBlocks.Contains(p);
}

size_t StackAllocator::GetBlockSize(const void* p) const
{
    return InBlock(p) ? SizeOf(p) : m_Overflow->GetBlockSize(p);
}

void StackAllocator::FrameMaintenance(bool)
{
    if (m_Top != nullptr || m_OverflowUsed != 0 || m_OverflowPeak == 0)
        return;
    size_t wanted = m_BlockSize + m_OverflowPeak;
    // Doubles up to 2 MiB at most, then adds 1 MiB steps: 700000 wanted gives 1048576, 3000000
    // gives 3145728.
    size_t size = 1;
    while (size < wanted && size <= kGrowthStep)
        size *= 2;
    while (size < wanted)
        size += kGrowthStep;
    // On failure the overflow peak stays, so the next call tries again.
    if (ResizeBlock(size))
    {
        m_OverflowUsed = 0;
        m_OverflowPeak = 0;
    }
}

bool StackAllocator::ResizeBlock(size_t blockSize)
{
    if (m_Top != nullptr)
        return false;
    // The new block is obtained before the old one is freed, so a failure leaves the stack usable.
    char* block = static_cast<char*>(LowLevelAllocator::Malloc(blockSize));
    if (block == nullptr)
        return false;
    LowLevelAllocator::Free(m_Block);
    AddStatsOwner(0, int64_t(blockSize) - int64_t(m_BlockSize), 0, 0);
    m_Block = block;
    m_Free = block;
    m_BlockSize = blockSize;
    UpdateInlineLimit();
    return true;
}
