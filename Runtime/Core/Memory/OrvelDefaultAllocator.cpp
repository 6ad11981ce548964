#include "Runtime/Core/Memory/OrvelDefaultAllocator.h"

#include "Runtime/Core/Memory/AllocationHeader.h"
#include "Runtime/Core/Memory/LowLevelAllocator.h"

#include <algorithm>
#include <cstring>

namespace
{
// Bookkeeping counted per block, whatever its alignment.
constexpr uint64_t kBlockOverhead = 23;
} // namespace

template <class LowLevel> void* OrvelDefaultAllocator<LowLevel>::Allocate(size_t size, size_t alignment)
{
    void* system = LowLevel::Malloc(AllocationHeader::SystemSize(size, alignment));
    if (system == nullptr)
        return nullptr;
    void* user = AllocationHeader::Write(system, size, alignment);
    if (!m_Live.Insert(user))
    {
        LowLevel::Free(system);
        return nullptr;
    }
    AddStatsShared(int64_t(size), 0, 0, 1);
    return user;
}

template <class LowLevel>
void* OrvelDefaultAllocator<LowLevel>::Reallocate(void* p, size_t size, size_t alignment)
{
    if (p == nullptr)
        return Allocate(size, alignment);
    size_t oldSize = AllocationHeader::GetSize(p);
    size_t oldPadding = AllocationHeader::GetPadding(p);
    if (oldPadding > alignment - 1)
    {
        // The old contents may lie past the end of a resized system block
        // (a smaller alignment asks for less slack): copy instead.
        void* fresh = Allocate(size, alignment);
        if (fresh == nullptr)
            return nullptr;
        memcpy(fresh, p, std::min(size, oldSize));
        Deallocate(p);
        return fresh;
    }
    // Forget the block before the system may hand its address to another
    // thread of this allocator.
    m_Live.Erase(p);
    char* system = static_cast<char*>(LowLevel::Realloc(AllocationHeader::GetSystemBlock(p),
                                                        AllocationHeader::SystemSize(size, alignment)));
    if (system == nullptr)
    {
        m_Live.Insert(p);
        return nullptr;
    }
    size_t padding = AllocationHeader::Padding(system, alignment);
    if (padding != oldPadding)
        memmove(system + padding + 8, system + oldPadding + 8, std::min(size, oldSize));
    void* user = AllocationHeader::Write(system, size, alignment);
    m_Live.Insert(user);
    AddStatsShared(int64_t(size) - int64_t(oldSize), 0, 0, 0);
    return user;
}

template <class LowLevel> void OrvelDefaultAllocator<LowLevel>::Deallocate(void* p)
{
    if (p == nullptr)
        return;
    size_t size = AllocationHeader::GetSize(p);
    m_Live.Erase(p);
    AddStatsShared(-int64_t(size), 0, 0, -1);
    LowLevel::Free(AllocationHeader::GetSystemBlock(p));
}

template <class LowLevel> size_t OrvelDefaultAllocator<LowLevel>::GetBlockSize(const void* p) const
{
    return AllocationHeader::GetSize(p);
}

template <class LowLevel> uint64_t OrvelDefaultAllocator<LowLevel>::GetReservedBytes() const
{
    return GetUsedBytes() + kBlockOverhead * GetAllocationCount();
}

template <class LowLevel> uint64_t OrvelDefaultAllocator<LowLevel>::GetOverheadBytes() const
{
    return kBlockOverhead * GetAllocationCount() + m_Live.GetNodeBytes();
}

template class OrvelDefaultAllocator<LowLevelAllocator>;
