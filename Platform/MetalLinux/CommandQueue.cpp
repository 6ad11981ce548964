/*
 * Runs committed command buffers one after another, in order of submission, on a thread that each
 * queue starts for itself. One mutex guards the pending list, the flags and the pass record. A
 * single condition variable serves both the worker and WaitIdle, which is why changes wake all
 * waiters.
 */
#include "Platform/MetalLinux/CommandQueue.h"

#include "Platform/MetalLinux/CommandBuffer.h"

namespace mtl
{
std::shared_ptr<GpuTimeline> GpuTimeline::Start()
{
    std::shared_ptr<GpuTimeline> timeline(new GpuTimeline);
    // The thread owns a share of the timeline, so the object outlives the queue even when Stop
    // detaches the thread.
    timeline->m_Thread = std::thread([self = timeline] { self->Run(); });
    return timeline;
}

void GpuTimeline::Stop()
{
    {
        std::lock_guard lock(m_Mutex);
        // Lifting the hold lets the worker finish what is pending before it exits.
        m_Stopping = true;
        m_Held = false;
    }
    m_Changed.notify_all();
    // The last queue retain may be dropped by a completion handler.
    if (std::this_thread::get_id() == m_Thread.get_id())
        m_Thread.detach();
    else
        m_Thread.join();
}

void GpuTimeline::Submit(Ref<CommandBuffer> buffer)
{
    {
        std::lock_guard lock(m_Mutex);
        m_Pending.push_back(std::move(buffer));
    }
    m_Changed.notify_all();
}

void GpuTimeline::SetHeld(bool held)
{
    {
        std::lock_guard lock(m_Mutex);
        m_Held = held;
    }
    m_Changed.notify_all();
}

void GpuTimeline::WaitIdle()
{
    std::unique_lock lock(m_Mutex);
    // A held timeline counts as idle, as its pending work would never drain.
    m_Changed.wait(lock, [this] { return m_Held || (m_Pending.empty() && !m_Running); });
}

void GpuTimeline::SetRecording(bool recording)
{
    std::lock_guard lock(m_Mutex);
    m_Recording = recording;
}

bool GpuTimeline::IsRecording() const
{
    std::lock_guard lock(m_Mutex);
    return m_Recording;
}

void GpuTimeline::AddPass(PassRecord pass)
{
    std::lock_guard lock(m_Mutex);
    if (m_Recording)
        m_Record.push_back(std::move(pass));
}

std::vector<PassRecord> GpuTimeline::TakeRecord()
{
    std::lock_guard lock(m_Mutex);
    return std::exchange(m_Record, {});
}

void GpuTimeline::Run()
{
    std::unique_lock lock(m_Mutex);
    for (;;)
    {
        m_Changed.wait(lock, [this] { return m_Stopping || (!m_Held && !m_Pending.empty()); });
        // Empty here means stopping; with work left, the loop goes on until all of it has run.
        if (m_Pending.empty())
            break;
        Ref<CommandBuffer> buffer = std::move(m_Pending.front());
        m_Pending.pop_front();
        // Covers the time when the buffer is off the list but unfinished, so WaitIdle does not
        // return early. Execution and the release of the reference happen unlocked, so handlers
        // can submit more work.
        m_Running = true;
        lock.unlock();
        buffer->Execute();
        buffer = {};
        lock.lock();
        m_Running = false;
        m_Changed.notify_all();
    }
}

CommandQueue::CommandQueue() : m_Timeline(GpuTimeline::Start())
{
}

CommandQueue::~CommandQueue()
{
    m_Timeline->Stop();
}

CommandBuffer* CommandQueue::NewCommandBuffer()
{
    return new CommandBuffer(m_Timeline);
}
} // namespace mtl
