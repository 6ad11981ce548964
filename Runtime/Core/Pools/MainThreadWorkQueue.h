#pragma once

#include "Runtime/Core/Pools/QueueNodePool.h"
#include "Runtime/Core/Threads/AtomicQueue.h"

// A piece of work posted from any thread to run on the main thread. Items are
// allocated with the label MessageLoop; the queue destroys and frees them.
class MainThreadWorkItem
{
public:
    virtual ~MainThreadWorkItem() = default;
    virtual void Execute() = 0;
};

// Work posted from any thread, run by the main thread once per frame.
class MainThreadWorkQueue
{
public:
    MainThreadWorkQueue();
    // Destroys the items still queued without running them.
    ~MainThreadWorkQueue();
    MainThreadWorkQueue(const MainThreadWorkQueue&) = delete;
    MainThreadWorkQueue& operator=(const MainThreadWorkQueue&) = delete;

    // Queues an item allocated with label MessageLoop. False when out of
    // memory; the item is then destroyed and freed unrun.
    bool Post(MainThreadWorkItem* item);
    // Main thread: runs, destroys and frees every queued item in posting order.
    void ExecuteAll();

private:
    void Drain(bool execute);

    AtomicQueue* m_Queue;
    QueueNodePool m_Nodes;
};

// The process-wide queue; exists between the engine's initialisation and
// clean-up (null outside them).
MainThreadWorkQueue* GetMainThreadWorkQueue();
