#include "Runtime/Core/Memory/IphoneNewLabelAllocator.h"

#include "Runtime/Core/Memory/AllocationHeader.h"
#include "Runtime/Core/Memory/BlockTag.h"
#include "Runtime/Core/Memory/LowLevelAllocator.h"

#include <algorithm>
#include <cstring>

IphoneNewLabelAllocator::IphoneNewLabelAllocator(const char* name)
    : BaseAllocator(name), m_Tag(MakeBlockTag(this))
{
}

void* IphoneNewLabelAllocator::Allocate(size_t size, size_t alignment)
{
    void* system = LowLevelAllocator::Malloc(AllocationHeader::SystemSize(size, alignment));
    if (system == nullptr)
        return nullptr;
    void* user = AllocationHeader::Write(system, size, alignment, m_Tag);
    if (!m_Pages.Mark(static_cast<char*>(user) - AllocationHeader::kHeaderSize))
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
    Release(p);
    return fresh;
}

void IphoneNewLabelAllocator::Deallocate(void* p)
{
    if (p != nullptr)
        Release(p);
}

bool IphoneNewLabelAllocator::DeallocateIfOwned(void* p)
{
    if (!IsTaggedBlock(p, m_Pages, m_Tag))
        return false;
    Release(p);
    return true;
}

void IphoneNewLabelAllocator::Release(void* p)
{
    AllocationHeader::SetTag(p, 0);
    LowLevelAllocator::Free(AllocationHeader::GetSystemBlock(p));
}

bool IphoneNewLabelAllocator::Owns(const void* p) const
{
    return IsTaggedBlock(p, m_Pages, m_Tag);
}

size_t IphoneNewLabelAllocator::GetBlockSize(const void* p) const
{
    return AllocationHeader::GetSize(p);
}
