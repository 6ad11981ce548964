#include "Runtime/Scene/BatchDelete.h"

#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Semaphore.h"
#include "Runtime/Core/Threads/Thread.h"

#include <atomic>

namespace
{
// A batch with no objects ends the thread.
struct Batch
{
    Object** objects;
    size_t count;
};

class BatchDeleter
{
public:
    BatchDeleter() { m_Thread.SetName("BatchDeleteObjects"); }

    void Start()
    {
        m_Thread.SetPriority(Thread::kBelowNormalPriority);
        m_Thread.Run(&BatchDeleter::Entry, this);
    }

    void Stop()
    {
        Submit(Batch{nullptr, 0});
        m_Thread.WaitForExit(false);
    }

    void Submit(const Batch& batch)
    {
        {
            Mutex::AutoLock lock(m_Mutex);
            m_Queue.push_back(batch);
            m_Submitted.fetch_add(1, std::memory_order_relaxed);
        }
        m_Wake.Signal();
    }

    void Flush()
    {
        const uint64_t target = m_Submitted.load(std::memory_order_relaxed);
        while (m_Completed.load(std::memory_order_acquire) < target)
            Thread::Sleep(0.0005);
    }

private:
    static void* Entry(void* self)
    {
        static_cast<BatchDeleter*>(self)->Run();
        return nullptr;
    }

    void Run()
    {
        for (;;)
        {
            m_Wake.WaitForSignal();
            Batch batch;
            {
                Mutex::AutoLock lock(m_Mutex);
                batch = m_Queue.front();
                m_Queue.erase(m_Queue.begin());
            }
            for (size_t i = 0; i < batch.count; ++i)
                DeleteUnregisteredObject(batch.objects[i]);
            if (batch.objects != nullptr)
                ORVEL_FREE(kMemGarbageCollector, batch.objects);
            m_Completed.fetch_add(1, std::memory_order_release);
            if (batch.count == 0)
                return;
        }
    }

    Thread m_Thread;
    Mutex m_Mutex;
    Semaphore m_Wake;
    dynamic_array<Batch> m_Queue = dynamic_array<Batch>(kMemGarbageCollector);
    std::atomic<uint64_t> m_Submitted{0};
    std::atomic<uint64_t> m_Completed{0};
};

BatchDeleter* s_Deleter = nullptr;
} // namespace

void InitializeBatchDelete()
{
    if (s_Deleter != nullptr)
        return;
    s_Deleter = OrvelNew<BatchDeleter>(kMemGarbageCollector);
    s_Deleter->Start();
}

void ShutdownBatchDelete()
{
    if (s_Deleter == nullptr)
        return;
    s_Deleter->Stop();
    OrvelDelete(s_Deleter, kMemGarbageCollector);
    s_Deleter = nullptr;
}

bool IsBatchDeleteRunning()
{
    return s_Deleter != nullptr;
}

void BatchDeleteUnregisteredObjects(Object* const* objects, size_t count)
{
    if (count == 0)
        return;
    if (s_Deleter == nullptr)
    {
        for (size_t i = 0; i < count; ++i)
            DeleteUnregisteredObject(objects[i]);
        return;
    }
    auto* copy = static_cast<Object**>(ORVEL_MALLOC(kMemGarbageCollector, count * sizeof(Object*)));
    for (size_t i = 0; i < count; ++i)
        copy[i] = objects[i];
    s_Deleter->Submit(Batch{copy, count});
}

void FlushBatchDelete()
{
    if (s_Deleter != nullptr)
        s_Deleter->Flush();
}
