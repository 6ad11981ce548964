/*
 * Holds the virtual interface and the rarer paths around the inline AllocateBlock and
 * ReleaseBlock. Those two call back here for a block that needs padding or a newly used page, and
 * for a freed block the thread's cache did not take.
 */
#include "Runtime/Core/Memory/IphoneNewLabelAllocator.h"

#include <algorithm>
#include <cstring>

IphoneNewLabelAllocator::IphoneNewLabelAllocator(const char* name)
    : BaseAllocator(name), m_Tag(MakeBlockTag(this))
{
}

void* IphoneNewLabelAllocator::FinishNewBlock(void* system, size_t size, size_t alignment)
{
    void* user = AllocationHeader::Write(system, size, alignment, m_Tag);
    // The header's page must be marked before the pointer is handed out, or OwnsBlock would deny
    // the block.
    if (!m_Pages.Mark(static_cast<char*>(user) - AllocationHeader::kHeaderSize))
    {
        LowLevelAllocator::Free(system);
        return nullptr;
    }
    return user;
}

void IphoneNewLabelAllocator::ReleaseUncached(void* system, size_t size)
{
    // A thread that has a share was already refused in ReleaseBlock, so only one without a share
    // attaches here.
    if (ThreadBlockCache::Keeps(size) && !LowLevelAllocator::MustReturn(system) && !m_ThreadCaches.TryShare())
        if (PerThreadStatistics::Share share = m_ThreadCaches.AttachShare())
            if (share.cache->Keep(system, size))
                return;
    LowLevelAllocator::Free(system);
}

void* IphoneNewLabelAllocator::Allocate(size_t size, size_t alignment)
{
    return AllocateBlock(size, alignment);
}

void* IphoneNewLabelAllocator::Reallocate(void* p, size_t size, size_t alignment)
{
    if (p == nullptr)
        return Allocate(size, alignment);
    // The block moves even when it shrinks; on failure p stays valid.
    void* fresh = Allocate(size, alignment);
    if (fresh == nullptr)
        return nullptr;
    memcpy(fresh, p, std::min(size, AllocationHeader::GetSize(p)));
    ReleaseBlock(p);
    return fresh;
}

void IphoneNewLabelAllocator::Deallocate(void* p)
{
    if (p != nullptr)
        ReleaseBlock(p);
}

bool IphoneNewLabelAllocator::DeallocateIfOwned(void* p)
{
    if (!OwnsBlock(p))
        return false;
    ReleaseBlock(p);
    return true;
}

bool IphoneNewLabelAllocator::Owns(const void* p) const
{
    return OwnsBlock(p);
}

size_t IphoneNewLabelAllocator::GetBlockSize(const void* p) const
{
    return AllocationHeader::GetSize(p);
}
