/*
 * Keeps the first recorded thread; the release store of g_Recorded publishes g_MainThread, and
 * until then IsMemoryMainThread answers false on every thread.
 */
#include "Runtime/Core/Memory/MemoryMainThread.h"

#include <atomic>
#include <pthread.h>

namespace
{
pthread_t g_MainThread;
std::atomic<bool> g_Recorded{false};
} // namespace

void RecordMemoryMainThread()
{
    if (g_Recorded.load(std::memory_order_acquire))
        return;
    g_MainThread = pthread_self();
    g_Recorded.store(true, std::memory_order_release);
}

bool IsMemoryMainThread()
{
    return g_Recorded.load(std::memory_order_acquire) && pthread_equal(g_MainThread, pthread_self()) != 0;
}
