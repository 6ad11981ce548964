#include "Runtime/Core/Memory/IphoneNewLabelAllocator.h"

#include "Runtime/Core/Memory/AllocationHeader.h"
#include "Runtime/Core/Memory/LowLevelAllocator.h"

#include <algorithm>
#include <cstring>

void* IphoneNewLabelAllocator::Allocate(size_t size, size_t alignment)
{
    void* system = LowLevelAllocator::Malloc(AllocationHeader::SystemSize(size, alignment));
    if (system == nullptr)
        return nullptr;
    void* user = AllocationHeader::Write(system, size, alignment);
    if (!m_Live.Insert(user))
    {
        LowLevelAllocator::Free(system);
        return nullptr;
    }
    return user;
}

void* IphoneNewLabelAllocator::Reallocate(void* p, size_t size, size_t alignment)
{
    if (p == nullptr)
        return Allocate(size, alignment);
    void* fresh = Allocate(size, alignment);
    if (fresh == nullptr)
        return nullptr;
    memcpy(fresh, p, std::min(size, AllocationHeader::GetSize(p)));
    Deallocate(p);
    return fresh;
}

void IphoneNewLabelAllocator::Deallocate(void* p)
{
    if (p == nullptr)
        return;
    m_Live.Erase(p);
    LowLevelAllocator::Free(AllocationHeader::GetSystemBlock(p));
}

size_t IphoneNewLabelAllocator::GetBlockSize(const void* p) const
{
    return AllocationHeader::GetSize(p);
}
