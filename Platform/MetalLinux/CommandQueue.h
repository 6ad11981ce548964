#pragma once

#include "Platform/MetalLinux/ExecutionRecord.h"
#include "Platform/MetalLinux/Object.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace mtl
{
class CommandBuffer;

// The queue's "GPU": one thread that runs committed command buffers in
// commit order, then their presents and completion handlers. Shared by the
// queue and its command buffers, so a buffer can outlive its queue object.
class GpuTimeline
{
public:
    // The thread holds the timeline until Stop.
    static std::shared_ptr<GpuTimeline> Start();
    // Runs what is committed (hold or not), then ends the thread.
    void Stop();

    void Submit(Ref<CommandBuffer> buffer);
    void SetHeld(bool held);
    // Blocks until everything committed so far has run (not while held).
    void WaitIdle();

    void SetRecording(bool recording);
    bool IsRecording() const;
    void AddPass(PassRecord pass);
    std::vector<PassRecord> TakeRecord();

private:
    GpuTimeline() = default;
    void Run();

    mutable std::mutex m_Mutex;
    std::condition_variable m_Changed;
    std::deque<Ref<CommandBuffer>> m_Pending;
    bool m_Held = false;
    bool m_Running = false;
    bool m_Stopping = false;
    bool m_Recording = false;
    std::vector<PassRecord> m_Record;
    std::thread m_Thread;
};

class CommandQueue : public Object
{
public:
    CommandQueue();
    ~CommandQueue() override;

    // A new command buffer of this queue (one retain, the caller's).
    CommandBuffer* NewCommandBuffer();

    // While held, committed buffers wait (frames stay in flight).
    void SetHeld(bool held) { m_Timeline->SetHeld(held); }
    void WaitUntilIdle() { m_Timeline->WaitIdle(); }
    // The record of executed passes is kept only while recording (off at
    // first: a long run would keep every frame).
    void SetRecording(bool recording) { m_Timeline->SetRecording(recording); }
    std::vector<PassRecord> TakeRecord() { return m_Timeline->TakeRecord(); }

private:
    std::shared_ptr<GpuTimeline> m_Timeline;
};
} // namespace mtl
