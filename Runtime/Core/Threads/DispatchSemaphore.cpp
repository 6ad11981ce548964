// Each semaphore is a POSIX unnamed semaphore in its own labelled block, so a
// slot is one pointer and a reset can swap in a fresh one.
#include "Runtime/Core/Threads/DispatchSemaphore.h"

#include "Runtime/Core/Memory/MemoryManager.h"

#include <cerrno>
#include <semaphore.h>

struct DispatchSemaphoreObject
{
    sem_t semaphore;
};

namespace DispatchSemaphore
{
bool Create(DispatchSemaphoreRef& slot)
{
    slot = static_cast<DispatchSemaphoreObject*>(ORVEL_MALLOC(kMemThread, sizeof(DispatchSemaphoreObject)));
    if (slot == nullptr)
        return false;
    sem_init(&slot->semaphore, 0, 0);
    return true;
}

void Signal(DispatchSemaphoreRef slot)
{
    if (slot != nullptr)
        sem_post(&slot->semaphore);
}

void Wait(DispatchSemaphoreRef slot)
{
    if (slot == nullptr)
        return;
    // A signal handler interrupting the wait must not count as a signal.
    while (sem_wait(&slot->semaphore) != 0 && errno == EINTR)
    {
    }
}

bool Reset(DispatchSemaphoreRef& slot)
{
    Destroy(slot);
    return Create(slot);
}

void Destroy(DispatchSemaphoreRef& slot)
{
    if (slot == nullptr)
        return;
    sem_destroy(&slot->semaphore);
    ORVEL_FREE(kMemThread, slot);
    slot = nullptr;
}
} // namespace DispatchSemaphore
