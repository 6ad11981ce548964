/*
 * Hands loading work from a background thread to the main thread through two queues. AddToQueue
 * fills m_LoadQueue; the preload thread moves the operation of highest priority to
 * m_IntegrationQueue and performs it, while the main thread works on the front of that second
 * queue until it can be finished and released. m_Lock guards both queues and is not held while an
 * operation performs or integrates. Semaphores wake the preload thread; a flag with a condition
 * variable wakes a main thread that is stopping or waiting for everything.
 */
#include "Runtime/Loading/PreloadManager.h"

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Loading/SubstanceSystem.h"

#include <atomic>
#include <chrono>
#include <climits>

namespace
{
constexpr uint32_t kPreloadThreadStackSize = 0x20000;
constexpr size_t kPreloadThreadTempBlockSize = 0x40000;
constexpr int32_t kUnlimitedMilliseconds = INT32_MAX;

PreloadManager* s_PreloadManager = nullptr;

// An operation finishes once performed and, in per-frame mode, once it allows scene activation.
bool IsReadyToIntegrate(int32_t stateBeforeSlice, int32_t mode, PreloadManagerOperation& operation)
{
    // The state comes from before the slice, so an operation performed during a slice gets one
    // more slice, with its loading complete, before it is finished.
    if (stateBeforeSlice != PreloadManagerOperation::kPerformed)
        return false;
    return mode == 1 || mode == 2 || operation.GetAllowSceneActivation();
}
} // namespace

PreloadManager::PreloadManager()
{
    m_Thread.SetName("OrvelPreload");
    m_Thread.SetPriority(Thread::kBelowNormalPriority);
}

PreloadManager::~PreloadManager()
{
    StopThread();
}

void PreloadManager::AddToQueue(PreloadManagerOperation* operation)
{
    Mutex::AutoLock lock(m_Lock);
    // The reference is taken before the pointer is published, so the operation outlives a caller
    // that releases its own at once. The semaphore keeps the signal, so work queued before the
    // thread starts is still picked up.
    operation->Retain();
    m_LoadQueue.push_back(operation);
    m_NewWork.Signal();
}

bool PreloadManager::IsLoadingOrQueued()
{
    Mutex::AutoLock lock(m_Lock);
    return !m_LoadQueue.empty() || !m_IntegrationQueue.empty();
}

void* PreloadManager::PreloadThreadEntry(void* userData)
{
    PreloadManager& manager = *static_cast<PreloadManager*>(userData);
    GetMemoryManager().ResizeThreadTempBlock(kPreloadThreadTempBlockSize);
    // A build with scripting attaches this thread to the scripting domain here.
    for (;;)
    {
        manager.m_NewWork.WaitForSignal();
        GetCallbackRegistry().preloadThreadWake.Invoke();
        if (manager.m_Thread.IsQuitSignaled())
        {
            // A stopping main thread waits on this signal, not on a timer.
            manager.m_ThreadLeftLoop.store(true);
            manager.SignalWorkToIntegrate();
            return nullptr;
        }
        manager.ProcessNextOperation();
        GetMemoryManager().ThreadFrameMaintenance();
    }
}

void PreloadManager::ProcessNextOperation()
{
    PreloadManagerOperation* operation = nullptr;
    {
        Mutex::AutoLock lock(m_Lock);
        if (m_LoadQueue.empty())
            return;
        size_t best = 0;
        for (size_t i = 1; i < m_LoadQueue.size(); ++i)
        {
            // The strict comparison keeps the earliest of equals: priorities 1, 3, 3 pick index 1.
            if (m_LoadQueue[i]->GetPriority() > m_LoadQueue[best]->GetPriority())
                best = i;
        }
        operation = m_LoadQueue[best];
        m_LoadQueue.erase(m_LoadQueue.begin() + best);
        // Both queue changes happen under one lock and before Perform, so IsLoadingOrQueued stays
        // true while the operation is being performed.
        m_IntegrationQueue.push_back(operation);
    }
    operation->Perform();
    // Read before kPerformed is published: from then on the main thread may finish and release the
    // operation, so this thread must not touch it again.
    const bool canContinue = operation->CanPerformWhileIntegrating();
    operation->SetState(PreloadManagerOperation::kPerformed);
    SignalWorkToIntegrate();
    if (!canContinue)
        m_IntegrationDone.WaitForSignal();
}

void PreloadManager::StartThreadIfNeeded(int32_t mode)
{
    // Mode 1 starts no thread, since StopThread would otherwise revive the one it is ending.
    if (mode == 1 || m_Thread.IsRunning())
        return;
    {
        Mutex::AutoLock lock(m_Lock);
        if (m_LoadQueue.empty())
            return;
    }
    m_ThreadLeftLoop.store(false);
    m_Thread.Run(&PreloadThreadEntry, this, kPreloadThreadStackSize, 1);
}

// False covers three cases: nothing to integrate, an unfinished slice, and an operation not yet
// performed or still barred from activation.
bool PreloadManager::UpdatePreloadingSingleStep(int32_t mode, int32_t milliseconds)
{
    StartThreadIfNeeded(mode);
    if (SubstanceSystem* substances = GetSubstanceSystem();
        substances != nullptr && substances->IsProcessing())
        substances->Update(false);

    PreloadManagerOperation* operation = nullptr;
    {
        Mutex::AutoLock lock(m_Lock);
        if (m_IntegrationQueue.empty())
            return false;
        // The preload thread only appends to this queue, so operations added while the lock is
        // free leave the front in place for the erase below.
        operation = m_IntegrationQueue.front();
    }
    const int32_t state = operation->GetState();
    if (!operation->IntegrateTimeSliced(milliseconds))
        return false;
    if (!IsReadyToIntegrate(state, mode, *operation))
        return false;
    {
        Mutex::AutoLock lock(m_Lock);
        m_IntegrationQueue.erase(m_IntegrationQueue.begin());
    }
    operation->IntegrateMainThread();
    // The answer must match the one ProcessNextOperation read, because this signal ends the wait
    // begun there.
    if (!operation->CanPerformWhileIntegrating())
        m_IntegrationDone.Signal();
    // kDone comes first so that a coroutine resumed here sees IsDone as true; Release comes last
    // because it may destroy the operation.
    operation->SetState(PreloadManagerOperation::kDone);
    operation->InvokeCoroutine();
    operation->Release();
    return true;
}

int32_t PreloadManager::IntegrationBudgetForPriority(int32_t priority)
{
    static const int32_t kBudgets[] = {2, 4, 10, 4, 50};
    // Priority 2 gives 10 ms; a priority outside 0 to 4 gives 4 ms.
    if (priority < 0 || priority >= static_cast<int32_t>(sizeof(kBudgets) / sizeof(kBudgets[0])))
        return 4;
    return kBudgets[priority];
}

void PreloadManager::UpdatePreloading()
{
    bool mustComplete = false;
    {
        Mutex::AutoLock lock(m_Lock);
        for (PreloadManagerOperation* operation : m_LoadQueue)
            mustComplete |= operation->MustCompleteNextFrame();
        for (PreloadManagerOperation* operation : m_IntegrationQueue)
            mustComplete |= operation->MustCompleteNextFrame();
    }
    if (mustComplete)
    {
        WaitForAllAsyncOperationsToComplete();
        return;
    }

    using Clock = std::chrono::steady_clock;
    const int32_t budget = IntegrationBudgetForPriority(m_Thread.GetPriority());
    const Clock::time_point start = Clock::now();
    int32_t remaining = budget;
    while (UpdatePreloadingSingleStep(0, remaining))
    {
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
        // Elapsed time is cut to whole milliseconds: with a budget of 10, 9.9 ms spent still
        // leaves 1 and allows another step.
        remaining = budget - static_cast<int32_t>(elapsed.count());
        if (remaining < 1)
            break;
    }
}

void PreloadManager::WaitForAllAsyncOperationsToComplete()
{
    const int32_t priority = m_Thread.GetPriority();
    m_Thread.SetPriority(Thread::kHighestPriority);
    while (IsLoadingOrQueued())
    {
        // Cleared before the step looks at the queue, so a step performed meanwhile is never missed.
        ClearWorkSignal();
        if (UpdatePreloadingSingleStep(2, kUnlimitedMilliseconds))
            continue;
        WaitForWorkToIntegrate(0.01);
        WaitForWorkToIntegrate(0.001);
    }
    // UpdatePreloading reads its budget from this priority, so leaving it raised would change
    // later frames.
    m_Thread.SetPriority(priority);
}

void PreloadManager::SignalWorkToIntegrate()
{
    {
        std::lock_guard<std::mutex> guard(m_WorkSignalLock);
        m_WorkSignalled = true;
    }
    m_WorkSignalChanged.notify_all();
}

void PreloadManager::ClearWorkSignal()
{
    std::lock_guard<std::mutex> guard(m_WorkSignalLock);
    m_WorkSignalled = false;
}

void PreloadManager::WaitForWorkToIntegrate(double seconds)
{
    std::unique_lock<std::mutex> guard(m_WorkSignalLock);
    // The predicate makes a signal given before the wait count, and keeps a spurious wake-up from
    // ending the pause.
    m_WorkSignalChanged.wait_for(guard, std::chrono::duration<double>(seconds),
                                 [this] { return m_WorkSignalled; });
}

void PreloadManager::StopThread()
{
    // The quit flag is a sequentially consistent store, seen by the thread before the wake-up below.
    m_Thread.SignalQuit();
    m_NewWork.Signal();
    // Between steps the main thread waits for the thread to perform an operation or to leave
    // its loop, each of which gives the work signal; the pause is only a bound. The signal is
    // cleared before the checks, so one given after them is never missed.
    for (;;)
    {
        ClearWorkSignal();
        bool integrating;
        {
            Mutex::AutoLock lock(m_Lock);
            integrating = !m_IntegrationQueue.empty();
        }
        const bool threadInLoop = m_Thread.IsRunning() && !m_ThreadLeftLoop.load();
        if (!threadInLoop && !integrating)
            break;
        // Integration goes on while the thread runs, because the thread may be blocked in
        // ProcessNextOperation until its operation is integrated; joining it first would deadlock.
        if (UpdatePreloadingSingleStep(1, kUnlimitedMilliseconds))
            continue;
        WaitForWorkToIntegrate(0.01);
    }
    m_Thread.WaitForExit(false);
    m_NewWork.Reset();

    Mutex::AutoLock lock(m_Lock);
    for (PreloadManagerOperation* operation : m_LoadQueue)
    {
        operation->CleanupCoroutine();
        operation->Release();
    }
    m_LoadQueue = dynamic_array<PreloadManagerOperation*>(kMemDynamicArray);
}

PreloadManager& GetPreloadManager()
{
    if (s_PreloadManager == nullptr)
        s_PreloadManager = OrvelNew<PreloadManager>(kMemManager);
    return *s_PreloadManager;
}

bool HasPreloadManager()
{
    return s_PreloadManager != nullptr;
}

void StopPreloadManagerThread()
{
    if (s_PreloadManager != nullptr)
        s_PreloadManager->StopThread();
}

void DestroyPreloadManager()
{
    if (s_PreloadManager == nullptr)
        return;
    // Deletion runs StopThread, which still integrates operations. The pointer is cleared
    // afterwards, so an operation that calls GetPreloadManager meanwhile finds this manager
    // instead of creating another.
    OrvelDelete(s_PreloadManager, kMemManager);
    s_PreloadManager = nullptr;
}
