#pragma once

class JobQueue;

namespace OrvelEngine::CloudWebService
{

using CloudJobFunction = void (*)(void* data);

// The background thread of one cloud service: a job queue with one worker, so
// jobs run one at a time, off the main thread, in the order they were posted.
// Start, Stop and ScheduleJob run on the main thread; ScheduleJob also from a
// job of the same scheduler. Nothing may be scheduled while stopped.
class ICloudJobScheduler
{
public:
    virtual bool Start() = 0;
    virtual bool Stop() = 0;
    // The job owns whatever reference it was handed in data and releases it.
    virtual bool ScheduleJob(CloudJobFunction function, void* data) = 0;
    virtual ~ICloudJobScheduler() = default;
};

class CloudJobScheduler : public ICloudJobScheduler
{
public:
    CloudJobScheduler() = default;
    ~CloudJobScheduler() override;
    CloudJobScheduler(const CloudJobScheduler&) = delete;
    CloudJobScheduler& operator=(const CloudJobScheduler&) = delete;

    // False when already started.
    bool Start() override;
    // Runs the jobs still queued, then joins the worker. False when not started.
    bool Stop() override;
    bool ScheduleJob(CloudJobFunction function, void* data) override;
    bool IsStarted() const { return m_Started; }

private:
    bool m_Started = false;
    JobQueue* m_Queue = nullptr;
};

} // namespace OrvelEngine::CloudWebService
