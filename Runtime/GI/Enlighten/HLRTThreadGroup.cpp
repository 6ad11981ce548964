#include "Runtime/GI/Enlighten/HLRTThreadGroup.h"

#include "Platform/ElapsedTime.h"
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Core/Threads/Thread.h"

namespace
{
void* WorkerLoop(void* userData)
{
    auto* record = static_cast<HLRTThreadGroup::WorkerThreadRecord*>(userData);
    Thread& thread = *record->thread;
    // A deterministic run's log must repeat: it names the worker by its index.
    const unsigned long id = IsDeterministicMeasuring()
                                 ? static_cast<unsigned long>(record->index)
                                 : static_cast<unsigned long>(Thread::GetCurrentThreadID());
    ConsolePrintf("  Thread -> id: %lx -> priority: %d \n", id, thread.GetPriority());
    // The starting thread waits for this line: the console is never written
    // by a worker beside it, and the lines come in the workers' order.
    DispatchSemaphore::Signal(record->done);
    while (!thread.IsQuitSignaled())
    {
        DispatchSemaphore::Wait(record->start);
        if (thread.IsQuitSignaled())
            break;
        if (record->task != nullptr)
            RunWorkerTask(*record->task, record->step);
        record->task = nullptr;
        // Reset before the done signal: the caller signals start again only
        // after it has seen done, so no signal is lost to the reset.
        DispatchSemaphore::Reset(record->start);
        DispatchSemaphore::Signal(record->done);
    }
    return nullptr;
}

bool IsReady(const HLRTThreadGroup::WorkerThreadRecord* record)
{
    return record != nullptr && record->thread != nullptr && record->thread->IsRunning() &&
           record->start != nullptr && record->done != nullptr;
}
} // namespace

void RunWorkerTask(const lkit::WorkerTask& task, HLRTThreadGroup::TaskStep step)
{
    while (step(task.m_Context, task.m_Parameter))
    {
        if (task.m_Worker != nullptr && task.m_Worker->ShouldStop())
            break;
    }
}

HLRTThreadGroup::HLRTThreadGroup(int32_t threadCount, TaskStep step)
    : m_ThreadCount(threadCount < 1 ? 1 : threadCount), m_Step(step)
{
}

HLRTThreadGroup::~HLRTThreadGroup()
{
    StopThreads();
}

void HLRTThreadGroup::Release()
{
    delete this;
}

void HLRTThreadGroup::StartThreads()
{
    StopThreads();
    const size_t count = static_cast<size_t>(m_ThreadCount);
    m_Threads.resize(count);
    m_Records.resize(count);
    for (auto& thread : m_Threads)
        thread = std::make_unique<Thread>();
    for (auto& record : m_Records)
    {
        record = std::make_unique<WorkerThreadRecord>();
        DispatchSemaphore::Create(record->start);
        DispatchSemaphore::Create(record->done);
    }
    ConsolePrintf("Setting up %d worker threads for Enlighten.\n", m_ThreadCount);
    for (size_t i = 0; i < count; ++i)
    {
        WorkerThreadRecord& record = *m_Records[i];
        record.step = m_Step;
        record.task = nullptr;
        record.thread = m_Threads[i].get();
        DispatchSemaphore::Reset(record.start);
        // A thread without its semaphores is not started: its slot runs on the caller.
        if (record.start == nullptr || record.done == nullptr)
            continue;
        record.thread->SetName("EnlightenWorker");
        // Set before the start, so Thread::Run applies it; set from the
        // worker it would race with Run reading it.
        record.thread->SetPriority(Thread::kBelowNormalPriority);
        record.index = static_cast<int32_t>(i);
        if (record.thread->Run(&WorkerLoop, &record, 0, -1))
            DispatchSemaphore::Wait(record.done);
    }
}

void HLRTThreadGroup::StopThreads()
{
    for (size_t i = 0; i < m_Threads.size(); ++i)
    {
        Thread* thread = m_Threads[i].get();
        if (thread == nullptr || !thread->IsRunning())
            continue;
        // The quit flag is a sequentially consistent store: the worker sees it
        // once the signal below wakes it.
        thread->SignalQuit();
        DispatchSemaphore::Signal(m_Records[i]->start);
        thread->WaitForExit(true);
    }
    for (auto& thread : m_Threads)
    {
        // A thread whose entry returned on its own is still joined before it goes.
        if (thread != nullptr)
            thread->WaitForExit(false);
        thread.reset();
    }
    for (auto& record : m_Records)
    {
        if (record == nullptr)
            continue;
        DispatchSemaphore::Destroy(record->start);
        DispatchSemaphore::Destroy(record->done);
        record.reset();
    }
}

void HLRTThreadGroup::RunOnAllThreads(lkit::WorkerTask* tasks)
{
    const size_t count = static_cast<size_t>(m_ThreadCount);
    m_Dispatched.assign(count, 0);
    for (size_t i = 0; i < count; ++i)
    {
        WorkerThreadRecord* record = i < m_Records.size() ? m_Records[i].get() : nullptr;
        if (!IsReady(record) || !DispatchSemaphore::Reset(record->done))
            continue;
        record->task = &tasks[i];
        m_Dispatched[i] = 1;
        DispatchSemaphore::Signal(record->start);
    }
    for (size_t i = 0; i < count; ++i)
    {
        if (m_Dispatched[i] != 0)
            DispatchSemaphore::Wait(m_Records[i]->done);
        else
            RunWorkerTask(tasks[i], m_Step);
    }
}
