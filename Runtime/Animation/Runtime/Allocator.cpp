/*
 * Forwards allocation and release to the engine's memory manager, passing the allocator's own
 * label to both calls.
 */
#include "Runtime/Animation/Runtime/Allocator.h"

#include "Runtime/Core/Memory/MemoryManager.h"

namespace trovant::memory
{

void* TrovantAllocator::Allocate(size_t size, size_t alignment)
{
    return AllocateWithLabel(size, m_Label, alignment, __FILE__, __LINE__);
}

void TrovantAllocator::Deallocate(void* pointer)
{
    FreeWithLabel(pointer, m_Label);
}

} // namespace trovant::memory
