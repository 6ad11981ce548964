#pragma once

#include <cstdint>

namespace calvex
{
// The runtime's record of an attached native thread (System.Threading.Thread).
// Any number of threads may be attached; each has its own record.
struct ThreadRecord;

// Attaches the calling thread (the existing record when already attached).
ThreadRecord* AttachCurrentThread();
// Detaches a record of the calling thread; other threads' records are refused.
void DetachThread(ThreadRecord* record);
// The calling thread's record, null when it is not attached.
ThreadRecord* CurrentThread() noexcept;
uint32_t AttachedThreadCount() noexcept;

// The thread that started the runtime; collection and finalizers run there.
void SetMainThread() noexcept;
bool IsMainThread() noexcept;

// Managed work off the main thread runs inside a scope: shared and re-entrant
// on its thread, it holds the world lock against collection and liveness
// passes. The outermost scope frees what the thread's work released when it
// ends, and never waits on the main thread. On the main thread it does nothing.
class ManagedWorkScope
{
public:
    ManagedWorkScope();
    ~ManagedWorkScope();
    ManagedWorkScope(const ManagedWorkScope&) = delete;
    ManagedWorkScope& operator=(const ManagedWorkScope&) = delete;

private:
    bool m_Entered;
};

// Whether the calling thread is inside a ManagedWorkScope.
bool InManagedWorkScope() noexcept;

// Stops the world: waits for every scope to end and keeps new ones waiting
// (writers are preferred). Main thread only, holding no other lock.
class WorldStop
{
public:
    WorldStop();
    ~WorldStop();
    WorldStop(const WorldStop&) = delete;
    WorldStop& operator=(const WorldStop&) = delete;
};

// Whether the world is stopped right now (by the calling thread's WorldStop).
bool WorldIsStopped() noexcept;
} // namespace calvex
