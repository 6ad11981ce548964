#include "Runtime/Core/Pools/ThreadSharedObject.h"

#include "Runtime/Core/Memory/MemoryManager.h"

void ThreadSharedObject::ReleaseWithLabel(int32_t label)
{
    // Acquire-release: every holder's writes are visible to the thread that
    // drops the last reference and destroys the object.
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    this->~ThreadSharedObject();
    FreeWithLabel(this, label);
}
