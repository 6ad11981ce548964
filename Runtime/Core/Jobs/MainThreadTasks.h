#pragma once

// Work any thread hands to the main thread. The player loop runs the queue
// once a frame: each task posted so far runs once, in posting order, and is
// deleted, until the queue is empty (so a task posted while the queue runs,
// by a task or another thread, runs in the same pass).
class MainThreadTask
{
public:
    MainThreadTask() = default;
    virtual ~MainThreadTask() = default;
    MainThreadTask(const MainThreadTask&) = delete;
    MainThreadTask& operator=(const MainThreadTask&) = delete;

    // Main thread, once.
    virtual void Run() = 0;
};

// Any thread. The queue owns the task from here and deletes it with
// OrvelDelete under kMemJobScheduler: make it with OrvelNew under that
// label, from a class whose only base is MainThreadTask.
void PostMainThreadTask(MainThreadTask* task);
// Main thread: runs and deletes the queued tasks until none is left.
void RunMainThreadTasks();
