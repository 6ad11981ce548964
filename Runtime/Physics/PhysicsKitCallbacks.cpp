#include "Runtime/Physics/PhysicsKitCallbacks.h"

#include "Platform/PhysicsKitLinux/Scene.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Memory/MemoryManager.h"

void* PhysicsAllocator::allocate(size_t size, const char* /*typeName*/, const char* file, int line)
{
    return AllocateMemory(size, 16, kMemPhysics, kAllocateOptionNone, file, line);
}

void PhysicsAllocator::deallocate(void* pointer)
{
    FreeWithLabel(pointer, kMemPhysics);
}

void PhysicsErrorStream::reportError(pkit::ErrorCode code, const char* message, const char* file, int line)
{
    if (code == pkit::kErrorDebugWarning || code == pkit::kErrorPerfWarning)
        return;
    if (code == pkit::kErrorDebugInfo)
        LogString(message, 0, "", 0, kLogModeLog, 0, 0, nullptr);
    else
        LogString(message, 0, file, line, kLogModeError, 0, 0, nullptr);
}

namespace
{
void RunKitTask(void* userData)
{
    pkit::BaseTask& task = *static_cast<pkit::BaseTask*>(userData);
    task.run();
    task.release();
}

// Set while this thread steps a scene and waits for it: a step is one serial
// task chain, so handing it to a worker would only add a wake-up and leave
// this thread spinning until the worker is done.
thread_local bool t_RunKitTasksHere = false;
} // namespace

void PhysicsJobDispatcher::submitTask(pkit::BaseTask& task)
{
    if (t_RunKitTasksHere)
    {
        RunKitTask(&task);
        return;
    }
    JobFence fence;
    ScheduleJob(fence, &RunKitTask, &task, kJobScheduleStartNow);
}

uint32_t PhysicsJobDispatcher::getWorkerCount() const
{
    return GetJobQueueThreadCount();
}

void StepPhysicsScene(pkit::Scene& scene, PhysicsCompletionTask& completion, float dt)
{
    completion.Prepare(scene.getTaskManager());
    t_RunKitTasksHere = true;
    scene.simulate(dt, &completion);
    completion.removeReference();
    t_RunKitTasksHere = false;
    while (!completion.IsDone())
        ExecuteOneJobQueueJob();
    scene.fetchResults(true);
}
