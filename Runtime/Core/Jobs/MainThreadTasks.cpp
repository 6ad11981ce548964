#include "Runtime/Core/Jobs/MainThreadTasks.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Mutex.h"

#include <utility>
#include <vector>

namespace
{
struct TaskQueue
{
    Mutex mutex;
    std::vector<MainThreadTask*> tasks;
};

TaskQueue& Queue()
{
    static TaskQueue s_Queue;
    return s_Queue;
}

// The tasks posted so far, taken out under the lock so that posting never
// waits for a task to run.
std::vector<MainThreadTask*> TakeTasks()
{
    std::vector<MainThreadTask*> taken;
    TaskQueue& queue = Queue();
    Mutex::AutoLock lock(queue.mutex);
    std::swap(taken, queue.tasks);
    return taken;
}
} // namespace

void PostMainThreadTask(MainThreadTask* task)
{
    if (task == nullptr)
        return;
    TaskQueue& queue = Queue();
    Mutex::AutoLock lock(queue.mutex);
    queue.tasks.push_back(task);
}

void RunMainThreadTasks()
{
    for (std::vector<MainThreadTask*> tasks = TakeTasks(); !tasks.empty(); tasks = TakeTasks())
        for (MainThreadTask* task : tasks)
        {
            task->Run();
            OrvelDelete(task, kMemJobScheduler);
        }
}
