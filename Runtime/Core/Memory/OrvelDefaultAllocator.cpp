/*
 * Implements the slower paths of the tagged heap: blocks the inline code could not finish,
 * resizing, and the virtual interface over it. Allocate and Deallocate forward to the inline
 * AllocateBlock and ReleaseBlock, which fall back to FinishNewBlock and ReleaseCounted. The header
 * tag, the page map and the statistics have to agree: a live block is tagged, lies in a marked
 * page and is counted once.
 */
#include "Runtime/Core/Memory/OrvelDefaultAllocator.h"

#include "Runtime/Core/Memory/LowLevelAllocator.h"

#include <algorithm>
#include <cstring>

namespace
{
// Bookkeeping counted per block: the header and the slack of alignment 16.
constexpr uint64_t kBlockOverhead = AllocationHeader::kHeaderSize + 15;
} // namespace

template <class LowLevel>
OrvelDefaultAllocator<LowLevel>::OrvelDefaultAllocator(const char* name)
    : BaseAllocator(name), m_Tag(MakeBlockTag(this))
{
}

template <class LowLevel> void* OrvelDefaultAllocator<LowLevel>::Allocate(size_t size, size_t alignment)
{
    return AllocateBlock(size, alignment);
}

// Reached when the block needs padding, its page is not marked yet, or the quick count was
// declined. None of these has counted the block, so it is counted here, and only once marking has
// succeeded.
template <class LowLevel>
void* OrvelDefaultAllocator<LowLevel>::FinishNewBlock(void* system, size_t size, size_t alignment)
{
    void* user = AllocationHeader::Write(system, size, alignment, m_Tag);
    if (!m_Pages.Mark(static_cast<char*>(user) - AllocationHeader::kHeaderSize))
    {
        LowLevel::Free(system);
        return nullptr;
    }
    m_Stats.AddBlock(size);
    return user;
}

// ReleaseBlock comes here before anything is counted out or untagged. The block bypasses the
// thread's cache, and its size is read while the header is still valid.
template <class LowLevel> void OrvelDefaultAllocator<LowLevel>::ReleaseCounted(void* p)
{
    m_Stats.RemoveBlock(AllocationHeader::GetSize(p));
    AllocationHeader::SetTag(p, 0);
    LowLevel::Free(AllocationHeader::GetSystemBlock(p));
}

template <class LowLevel>
void* OrvelDefaultAllocator<LowLevel>::Reallocate(void* p, size_t size, size_t alignment)
{
    if (p == nullptr)
        return Allocate(size, alignment);
    alignment = std::max<size_t>(alignment, 16);
    size_t oldSize = AllocationHeader::GetSize(p);
    size_t oldPadding = AllocationHeader::GetPadding(p);
    // A padding of 32 against alignment 16 gives 32 > 15 and takes the copy.
    if (oldPadding > alignment - 1)
    {
        // The old contents may lie past the end of a resized system block
        // (a smaller alignment asks for less slack): copy instead.
        void* fresh = Allocate(size, alignment);
        // On failure the old block stays live and still belongs to the caller.
        if (fresh == nullptr)
            return nullptr;
        memcpy(fresh, p, std::min(size, oldSize));
        Deallocate(p);
        return fresh;
    }
    // A freed block never keeps a tag: the system may reuse its memory.
    AllocationHeader::SetTag(p, 0);
    char* system = static_cast<char*>(LowLevel::Realloc(AllocationHeader::GetSystemBlock(p),
                                                        AllocationHeader::SystemSize(size, alignment)));
    if (system == nullptr)
    {
        // The old block survives a failed resize, so it needs its tag back to be recognised and
        // freed later.
        AllocationHeader::SetTag(p, m_Tag);
        return nullptr;
    }
    // The system may answer an address with a different remainder, while the contents still sit
    // behind the old padding.
    size_t padding = AllocationHeader::Padding(system, alignment);
    if (padding != oldPadding)
        memmove(system + padding + AllocationHeader::kHeaderSize,
                system + oldPadding + AllocationHeader::kHeaderSize, std::min(size, oldSize));
    // Written only after the move: with a larger padding the new header covers the start of the
    // old contents.
    void* user = AllocationHeader::Write(system, size, alignment, m_Tag);
    m_Pages.Mark(static_cast<char*>(user) - AllocationHeader::kHeaderSize);
    // Shrinking from 100 to 40 bytes passes -60.
    m_Stats.Resize(int64_t(size) - int64_t(oldSize));
    return user;
}

template <class LowLevel> bool OrvelDefaultAllocator<LowLevel>::Owns(const void* p) const
{
    return OwnsBlock(p);
}

template <class LowLevel> void OrvelDefaultAllocator<LowLevel>::Deallocate(void* p)
{
    if (p != nullptr)
        ReleaseBlock(p);
}

template <class LowLevel> bool OrvelDefaultAllocator<LowLevel>::DeallocateIfOwned(void* p)
{
    if (!OwnsBlock(p))
        return false;
    ReleaseBlock(p);
    return true;
}

template <class LowLevel> size_t OrvelDefaultAllocator<LowLevel>::GetBlockSize(const void* p) const
{
    return AllocationHeader::GetSize(p);
}

template <class LowLevel> uint64_t OrvelDefaultAllocator<LowLevel>::GetUsedBytes() const
{
    return m_Stats.Read().usedBytes;
}

// A computed figure: 3 blocks totalling 1000 bytes give 1000 + 3 * kBlockOverhead, without the
// page map's nodes.
template <class LowLevel> uint64_t OrvelDefaultAllocator<LowLevel>::GetReservedBytes() const
{
    PerThreadStatistics::Totals totals = m_Stats.Read();
    return totals.usedBytes + kBlockOverhead * totals.count;
}

template <class LowLevel> uint64_t OrvelDefaultAllocator<LowLevel>::GetPeakUsedBytes() const
{
    return m_Stats.GetPeakUsedBytes();
}

template <class LowLevel> uint64_t OrvelDefaultAllocator<LowLevel>::GetOverheadBytes() const
{
    return kBlockOverhead * m_Stats.Read().count + m_Pages.GetNodeBytes();
}

template <class LowLevel> uint32_t OrvelDefaultAllocator<LowLevel>::GetAllocationCount() const
{
    return m_Stats.Read().count;
}

template <class LowLevel> void OrvelDefaultAllocator<LowLevel>::FrameMaintenance(bool)
{
    m_Stats.SamplePeak();
}

// The member bodies are defined here, so another low-level heap needs its own instantiation to
// link.
template class OrvelDefaultAllocator<LowLevelAllocator>;
