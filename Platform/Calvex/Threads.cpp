/*
 * Tracks attached threads and runs the lock that keeps managed work and world stops apart. The
 * thread list and the world state are separate, each under its own mutex, while thread-local
 * variables let a thread ask about itself without locking. Outermost scopes count as readers; a
 * WorldStop waits until there are none, then blocks new ones until it is destroyed.
 */
#include "Platform/Calvex/Threads.h"

#include "Platform/Calvex/Heap.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <pthread.h>
#include <vector>

namespace calvex
{
struct ThreadRecord
{
    pthread_t thread;
};

namespace
{
std::mutex s_ThreadLock;
std::vector<ThreadRecord*> s_Threads;
thread_local ThreadRecord* t_Record = nullptr;
std::atomic<bool> s_HasMainThread{false};
pthread_t s_MainThread;

// Writer-preferring world lock: scopes share it, a stop takes it alone and
// keeps new scopes waiting while it waits.
std::mutex s_WorldLock;
std::condition_variable s_WorldChanged;
// Counts threads inside an outermost scope, not nested scopes. Guarded by s_WorldLock, like the
// two fields below.
int32_t s_Readers = 0;
int32_t s_WritersWaiting = 0;
bool s_Stopped = false;
thread_local int32_t t_ScopeDepth = 0;
thread_local bool t_Stopping = false;
} // namespace

void SetMainThread() noexcept
{
    s_MainThread = pthread_self();
    // Stored after the id with release order, so a thread that reads true in IsMainThread also
    // sees the id.
    s_HasMainThread.store(true, std::memory_order_release);
}

bool IsMainThread() noexcept
{
    return s_HasMainThread.load(std::memory_order_acquire) &&
           pthread_equal(s_MainThread, pthread_self()) != 0;
}

ThreadRecord* AttachCurrentThread()
{
    if (t_Record != nullptr)
        return t_Record;
    auto* record = new ThreadRecord{pthread_self()};
    {
        std::lock_guard<std::mutex> lock(s_ThreadLock);
        s_Threads.push_back(record);
    }
    t_Record = record;
    return record;
}

void DetachThread(ThreadRecord* record)
{
    // Comparing with the thread's own record also makes a repeated detach do nothing, without
    // reading the freed record.
    if (record == nullptr || record != t_Record)
        return;
    {
        std::lock_guard<std::mutex> lock(s_ThreadLock);
        s_Threads.erase(std::remove(s_Threads.begin(), s_Threads.end(), record), s_Threads.end());
    }
    t_Record = nullptr;
    delete record;
}

ThreadRecord* CurrentThread() noexcept
{
    return t_Record;
}

uint32_t AttachedThreadCount() noexcept
{
    std::lock_guard<std::mutex> lock(s_ThreadLock);
    return static_cast<uint32_t>(s_Threads.size());
}

bool InManagedWorkScope() noexcept
{
    return t_ScopeDepth > 0;
}

ManagedWorkScope::ManagedWorkScope() : m_Entered(!IsMainThread())
{
    // A nested scope must not wait: its thread already counts as a reader, so a waiting stop and
    // this scope would block each other forever.
    if (!m_Entered || t_ScopeDepth++ > 0)
        return;
    std::unique_lock<std::mutex> lock(s_WorldLock);
    s_WorldChanged.wait(lock, [] { return !s_Stopped && s_WritersWaiting == 0; });
    ++s_Readers;
}

ManagedWorkScope::~ManagedWorkScope()
{
    if (!m_Entered || t_ScopeDepth > 1)
    {
        t_ScopeDepth -= m_Entered ? 1 : 0;
        return;
    }
    Heap::Drain(); // still inside the scope: nothing collects meanwhile
    // The depth stays at 1 during the drain, so a scope opened in it counts as nested.
    t_ScopeDepth = 0;
    std::lock_guard<std::mutex> lock(s_WorldLock);
    if (--s_Readers == 0)
        s_WorldChanged.notify_all();
}

WorldStop::WorldStop()
{
    std::unique_lock<std::mutex> lock(s_WorldLock);
    // Announced before waiting, so that new outermost scopes hold back and the reader count can
    // reach zero.
    ++s_WritersWaiting;
    s_WorldChanged.wait(lock, [] { return s_Readers == 0 && !s_Stopped; });
    --s_WritersWaiting;
    s_Stopped = true;
    t_Stopping = true;
}

WorldStop::~WorldStop()
{
    std::lock_guard<std::mutex> lock(s_WorldLock);
    s_Stopped = false;
    t_Stopping = false;
    // Scopes and other stops wait on the same condition, so all of them must wake and test again.
    s_WorldChanged.notify_all();
}

bool WorldIsStopped() noexcept
{
    return t_Stopping;
}
} // namespace calvex
