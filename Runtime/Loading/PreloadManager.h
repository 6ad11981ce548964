#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Semaphore.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Loading/AsyncOperation.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

// One piece of loading work: its threaded part runs on the preload thread,
// then the main thread integrates it in time slices and finishes it.
// States: 0 queued, 1 performed, 2 done (integrated). Higher priorities run first.
class PreloadManagerOperation : public AsyncOperation
{
public:
    PreloadManagerOperation() = default;

    bool IsDone() override { return GetState() == kDone; }
    float GetProgress() override { return m_Progress.load(std::memory_order_relaxed); }
    int32_t GetPriority() override { return m_Priority.load(std::memory_order_relaxed); }
    void SetPriority(int32_t priority) override { m_Priority.store(priority, std::memory_order_relaxed); }

    // Preload thread.
    virtual void Perform() = 0;
    // Main thread, every frame while first in the integration queue; true when the sliced part is finished.
    virtual bool IntegrateTimeSliced(int32_t /*milliseconds*/) { return true; }
    // Main thread, once, after the sliced part and the scene-activation gate.
    virtual void IntegrateMainThread() {}
    // True makes every pending operation finish in the current frame.
    virtual bool MustCompleteNextFrame() { return false; }
    // False makes the preload thread wait after Perform until this operation is integrated.
    virtual bool CanPerformWhileIntegrating() { return true; }

    enum State : int32_t
    {
        kQueued = 0,
        kPerformed = 1,
        kDone = 2,
    };
    int32_t GetState() const { return m_State.load(std::memory_order_acquire); }
    // A sequentially consistent store: everything done before is visible to whoever reads the state.
    void SetState(int32_t state) { m_State.store(state, std::memory_order_seq_cst); }

protected:
    void SetProgress(float progress) { m_Progress.store(progress, std::memory_order_relaxed); }
    std::atomic<float>& ProgressField() { return m_Progress; }

private:
    std::atomic<int32_t> m_State{kQueued};
    std::atomic<int32_t> m_Priority{0};
    std::atomic<float> m_Progress{0.0f};
};

// Runs loading work on the thread "OrvelPreload" and integrates it on the
// main thread in queue order, within a per-frame budget chosen by the
// thread's priority. All public operations are for the main thread except
// AddToQueue and IsLoadingOrQueued, which any thread may call.
class PreloadManager
{
public:
    PreloadManager();
    ~PreloadManager();
    PreloadManager(const PreloadManager&) = delete;
    PreloadManager& operator=(const PreloadManager&) = delete;

    // Takes a reference to the operation until it is done or dropped at shutdown.
    void AddToQueue(PreloadManagerOperation* operation);
    // Once per frame: integrates performed operations within the budget.
    void UpdatePreloading();
    // Finishes every queued and performed operation before returning, activating scenes even where
    // activation is not allowed; used by synchronous loads.
    void WaitForAllAsyncOperationsToComplete();
    bool IsLoadingOrQueued();
    // Integrates everything performed, then stops and joins the thread; never-performed operations are
    // cleaned up and released. Between its steps it waits for the thread's signal, so it takes what the
    // thread needs to finish. Work queued later starts the thread again.
    void StopThread();

    // Wakes a WaitForAllAsyncOperationsToComplete or a StopThread that is pausing between its steps: there
    // may be work to integrate now. The preload thread gives it after each operation it performed and as it
    // stops; an operation whose next step needs no more loading may give it too. Any thread.
    void SignalWorkToIntegrate();

    // Modes: 0 per frame, 1 stopping (ignores the activation flag), 2 waiting for all. True when one
    // operation was integrated.
    bool UpdatePreloadingSingleStep(int32_t mode, int32_t milliseconds);

    void SetThreadPriority(int32_t priority) { m_Thread.SetPriority(priority); }
    int32_t GetThreadPriority() const { return m_Thread.GetPriority(); }
    bool IsThreadRunning() const { return m_Thread.IsRunning(); }

    // The per-frame budget in milliseconds for a thread priority.
    static int32_t IntegrationBudgetForPriority(int32_t priority);

private:
    static void* PreloadThreadEntry(void* userData);
    void ProcessNextOperation();
    void StartThreadIfNeeded(int32_t mode);
    // Pauses at most this long, less when a signal arrives; at once while a signal given since the last
    // ClearWorkSignal is pending.
    void WaitForWorkToIntegrate(double seconds);
    void ClearWorkSignal();

    Thread m_Thread;
    Semaphore m_NewWork;
    Semaphore m_IntegrationDone;
    Mutex m_Lock;
    dynamic_array<PreloadManagerOperation*> m_LoadQueue{kMemDynamicArray};
    dynamic_array<PreloadManagerOperation*> m_IntegrationQueue{kMemDynamicArray};
    std::mutex m_WorkSignalLock;
    std::condition_variable m_WorkSignalChanged;
    bool m_WorkSignalled = false;
    // Set by the thread as it leaves its loop on the quit flag, before it gives the work signal.
    std::atomic<bool> m_ThreadLeftLoop{false};
};

// Created on first use; the thread starts with the first frame that finds work.
PreloadManager& GetPreloadManager();
bool HasPreloadManager();
// Stops the manager's thread when the manager exists (application quit).
void StopPreloadManagerThread();
// Player shutdown: stops and deletes the manager.
void DestroyPreloadManager();
