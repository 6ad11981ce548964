/*
 * Passes named callbacks from any thread to scripts through a locked first-in, first-out queue,
 * which gives up one entry per dispatch. Immediate calls skip the queue and share the same
 * installed invoker.
 */
#include "Runtime/Player/GameCenterCallbacks.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <utility>

namespace
{
struct Queue
{
    std::mutex mutex;
    std::deque<std::pair<const char*, int32_t>> entries;
};

Queue& GetQueue()
{
    // Never deleted, so threads still queuing during process exit find it alive.
    static Queue* s_Queue = new Queue();
    return *s_Queue;
}

std::atomic<GameCenterScriptInvoker> s_Invoker{nullptr};
} // namespace

void QueueGameCenterCallback(const char* methodName, int32_t argument)
{
    Queue& queue = GetQueue();
    std::lock_guard<std::mutex> lock(queue.mutex);
    queue.entries.emplace_back(methodName, argument);
}

void DispatchGameCenterCallbacks()
{
    std::pair<const char*, int32_t> entry{nullptr, kGameCenterNoArgument};
    {
        Queue& queue = GetQueue();
        std::lock_guard<std::mutex> lock(queue.mutex);
        if (queue.entries.empty())
            return;
        // With A and B queued, A leaves now; a C queued by A's callback waits behind B, for the
        // third dispatch.
        entry = queue.entries.front();
        queue.entries.pop_front();
    }
    // Unlocked: the callback may queue the next one.
    if (entry.first != nullptr)
        CallGameCenterPlatform(entry.first, entry.second);
}

size_t GetQueuedGameCenterCallbackCount()
{
    Queue& queue = GetQueue();
    std::lock_guard<std::mutex> lock(queue.mutex);
    return queue.entries.size();
}

void SetGameCenterScriptInvoker(GameCenterScriptInvoker invoker)
{
    s_Invoker.store(invoker, std::memory_order_release);
}

void CallGameCenterPlatform(const char* methodName, int32_t argument)
{
    // Loaded once, so the pointer tested is the pointer called.
    if (GameCenterScriptInvoker invoker = s_Invoker.load(std::memory_order_acquire))
        invoker(methodName, argument);
}
