/*
 * Runs one task per thread in rounds: RunOnAllThreads publishes the tasks and raises the
 * generation, the workers step their tasks, and the last to finish wakes the caller. One mutex
 * guards the round's state; m_Wake rouses workers, m_Changed whoever waits on the gate or the
 * round's end. StartThreads must come before a run, or the pending count never falls to 0.
 */
#pragma once

#include "Platform/LightingKitLinux/UpdateManager.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace lkit::test
{
// A fork-join group of plain threads, as a host supplies one. A closed gate
// holds RunOnAllThreads before it hands out tasks, so a test can keep a
// solve in flight.
class TestThreadGroup final : public IThreadGroup
{
public:
    explicit TestThreadGroup(int32_t count) : m_Count(count) {}
    ~TestThreadGroup() override { StopThreads(); }

    // The group deletes itself, so it must be made with new.
    void Release() override { delete this; }
    void StartThreads() override
    {
        StopThreads();
        ++m_Starts;
        m_Stop = false;
        for (int32_t i = 0; i < m_Count; ++i)
            m_Threads.emplace_back([this, i] { Work(i); });
    }
    void StopThreads() override
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            // Set under the lock, so a worker about to sleep cannot miss the wake-up.
            m_Stop = true;
        }
        m_Wake.notify_all();
        for (std::thread& thread : m_Threads)
            thread.join();
        m_Threads.clear();
    }
    int32_t GetThreadCount() const override { return m_Count; }
    void RunOnAllThreads(WorkerTask* tasks) override
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        ++m_Runs;
        m_AtGate = true;
        m_Changed.notify_all();
        m_Changed.wait(lock, [&] { return m_GateOpen; });
        m_AtGate = false;
        m_Tasks = tasks;
        m_Pending = m_Count;
        ++m_Generation;
        m_Wake.notify_all();
        m_Changed.wait(lock, [&] { return m_Pending == 0; });
    }

    void SetGate(bool open)
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_GateOpen = open;
        }
        m_Changed.notify_all();
    }
    // Close the gate first: with it open, m_AtGate rises and falls within one hold of the mutex
    // and this wait would not see it.
    void WaitAtGate()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Changed.wait(lock, [&] { return m_AtGate; });
    }
    int32_t Runs()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Runs;
    }
    bool Running()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return !m_Threads.empty();
    }
    int32_t m_Starts = 0;

private:
    void Work(int32_t index)
    {
        uint64_t seen = 0;
        std::unique_lock<std::mutex> lock(m_Mutex);
        for (;;)
        {
            m_Wake.wait(lock, [&] { return m_Stop || m_Generation != seen; });
            if (m_Stop)
                return;
            seen = m_Generation;
            const WorkerTask task = m_Tasks[index];
            // Steps run unlocked, so the workers proceed in parallel.
            lock.unlock();
            while (RunTaskStep(task.m_Context, task.m_Parameter) &&
                   (task.m_Worker == nullptr || !task.m_Worker->ShouldStop()))
            {
            }
            lock.lock();
            if (--m_Pending == 0)
                m_Changed.notify_all();
        }
    }

    const int32_t m_Count;
    std::vector<std::thread> m_Threads;
    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::condition_variable m_Changed;
    // Borrowed from the caller, who stays blocked in RunOnAllThreads while the workers read it; it
    // needs m_Count entries.
    WorkerTask* m_Tasks = nullptr;
    int32_t m_Pending = 0;
    uint64_t m_Generation = 0;
    int32_t m_Runs = 0;
    bool m_Stop = false;
    bool m_GateOpen = true;
    bool m_AtGate = false;
};
} // namespace lkit::test
