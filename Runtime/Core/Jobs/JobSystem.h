#pragma once

#include "Runtime/Core/Jobs/JobFence.h"
#include "Runtime/Core/Jobs/JobQueue.h"

#include <cstdint>

// The engine's job queue, "Orvel Job System", with min(processors - 1, 128)
// "Worker Thread" workers: created when the graphics start, destroyed at
// shutdown. The calls below use it; without it, scheduled work runs at once
// on the calling thread and the fence stays empty.

constexpr uint32_t kMaxEngineJobWorkers = 128;

// Workers for a processor count: one fewer, at most 128, none for one processor.
uint32_t CalculateEngineWorkerCount(int processorCount);

void CreateJobQueue(const char* queueName = "Orvel Job System", const char* threadName = "Worker Thread");
// The engine's queue with a chosen number of workers (at most 128): for
// measuring how a job fan scales with the workers it gets.
void CreateJobQueueWithWorkers(uint32_t workerCount, const char* queueName = "Orvel Job System",
                               const char* threadName = "Worker Thread");
void DestroyJobQueue();
JobQueue* GetJobQueue();
uint32_t GetJobQueueThreadCount();

void ScheduleJob(JobFence& fence, JobFunc function, void* userData, uint32_t flags = kJobScheduleNormal);
void ScheduleJobDepends(JobFence& fence, JobFunc function, void* userData, const JobFence& dependsOn,
                        uint32_t flags = kJobScheduleNormal);
void ScheduleJobsConcurrent(JobFence& fence, const JobInfo* jobs, uint32_t count,
                            uint32_t flags = kJobScheduleNormal);
void ScheduleJobForEach(JobFence& fence, JobForEachFunc function, void* userData, uint32_t count,
                        JobFunc combine, uint32_t flags = kJobScheduleNormal);
void ScheduleJobForEachDepends(JobFence& fence, JobForEachFunc function, void* userData, uint32_t count,
                               const JobFence& dependsOn, JobFunc combine,
                               uint32_t flags = kJobScheduleNormal);
// The fan of ScheduleJobForEach run on the calling thread: the fence is
// synced first and left empty, and combine runs once after the last index
// (not at all for a count of 0). For per-frame work too small to pay for
// waking a worker.
void RunJobForEachHere(JobFence& fence, JobForEachFunc function, void* userData, uint32_t count,
                       JobFunc combine);

// Waits until the fence is done, running jobs meanwhile, then empties it.
void SyncFence(JobFence& fence);
bool IsFenceDone(const JobFence& fence);

// One ready job or one queued group of the engine queue, on the calling thread.
bool ExecuteOneJobQueueJob();
// One group of the main-thread queue; the player loop calls it once per frame.
bool RunMainThreadJobs();
