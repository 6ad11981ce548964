#include "Runtime/CloudWebService/CloudJobScheduler.h"

#include "Runtime/Core/Jobs/JobQueue.h"
#include "Runtime/Core/Threads/Thread.h"

namespace OrvelEngine::CloudWebService
{

CloudJobScheduler::~CloudJobScheduler()
{
    Stop();
}

bool CloudJobScheduler::Start()
{
    if (m_Started)
        return false;
    // Names fit the 15-byte thread-name limit.
    m_Queue = new JobQueue(1, -1, "CloudJobScheduler", "Worker Thread");
    // Halfway between the lowest and the starting priority.
    m_Queue->SetThreadPriority(Thread::kBelowNormalPriority);
    m_Started = true;
    return true;
}

bool CloudJobScheduler::Stop()
{
    if (!m_Started)
        return false;
    // The queue stays reachable while it drains: a running job may still post its follow-up.
    m_Queue->Shutdown(JobQueue::kQuitWhenIdle);
    delete m_Queue;
    m_Queue = nullptr;
    m_Started = false;
    return true;
}

bool CloudJobScheduler::ScheduleJob(CloudJobFunction function, void* data)
{
    if (m_Queue == nullptr)
        return false;
    JobFence fence;
    m_Queue->ScheduleJob(fence, function, data);
    return true;
}

} // namespace OrvelEngine::CloudWebService
