/*
 * Drives the preload manager with operations that record what happens to them in a shared journal.
 * An operation is queued, performed on the preload thread, and then integrated by the thread that
 * runs UpdatePreloading, waits for completion or stops the manager. The tests check the order of
 * these steps, how a refused activation holds back integration, and how waiting and stopping
 * override that refusal. They also follow reference counts: the queue holds its own reference, so
 * an operation lives until both the test and the manager have released it.
 */
#include "Runtime/Loading/PreloadManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
// What the operations of one test did, in order, on which thread.
struct PreloadJournal
{
    // Guards the lists below, since Perform appends from the preload thread while the test thread
    // appends and reads.
    std::mutex lock;
    std::vector<int> performed;
    std::vector<int> integrated;
    std::vector<int> cleanedUp;
    std::vector<int> deleted;
    std::vector<int> completed;
};

// Writes its tag into a journal list at each stage of its life. It keeps a reference to the
// journal, so the journal must outlive the operation; the tests declare it before the manager for
// that reason.
class JournalOperation : public PreloadManagerOperation
{
public:
    JournalOperation(PreloadJournal& journal, int tag, int32_t priority = 0) : m_Journal(journal), m_Tag(tag)
    {
        SetPriority(priority);
        // With null user data the completion callback below has nothing to record, so operations
        // appear in the completed list only after ArmCallbacks.
        SetCoroutineCallback(nullptr, nullptr, nullptr, nullptr);
        SetCompletionCallback(&JournalOperation::Completed);
    }
    // Recording in the destructor makes the last Release visible to a test. It takes the journal
    // lock, so a reference must not be dropped while that lock is held.
    ~JournalOperation() override { Record(m_Journal.deleted); }

    void Perform() override { Record(m_Journal.performed); }
    void IntegrateMainThread() override { Record(m_Journal.integrated); }
    bool GetAllowSceneActivation() override { return m_Allow.load(); }
    void SetAllowSceneActivation(bool allow) override { m_Allow.store(allow); }
    bool MustCompleteNextFrame() override { return m_MustComplete; }
    bool CanPerformWhileIntegrating() override { return m_CanPerformWhileIntegrating; }

    // The clean-up and completion records carry this operation as their user data.
    void ArmCallbacks()
    {
        // The third argument is the user data that Cleanup and Completed cast back to
        // JournalOperation, so it has to be this object.
        SetCoroutineCallback(&JournalOperation::Resume, nullptr, this, &JournalOperation::Cleanup);
        SetCompletionCallback(&JournalOperation::Completed);
    }

    // These two flags are plain bools and are set before AddToQueue, while no other thread knows
    // the operation. The activation flag is atomic because tests change it after queuing.
    bool m_MustComplete = false;
    bool m_CanPerformWhileIntegrating = true;

private:
    // Does nothing; it only gives the operation a coroutine callback, so that there is something
    // to clean up.
    static void Resume(Object*, void*) {}
    static void Cleanup(void* self)
    {
        static_cast<JournalOperation*>(self)->Record(
            static_cast<JournalOperation*>(self)->m_Journal.cleanedUp);
    }
    static void Completed(void* self)
    {
        // Null for operations whose callbacks were never armed.
        if (self != nullptr)
            static_cast<JournalOperation*>(self)->Record(
                static_cast<JournalOperation*>(self)->m_Journal.completed);
    }
    void Record(std::vector<int>& list)
    {
        std::lock_guard<std::mutex> guard(m_Journal.lock);
        list.push_back(m_Tag);
    }

    PreloadJournal& m_Journal;
    int m_Tag;
    std::atomic<bool> m_Allow{true};
};

// Runs frames until the predicate holds; false after two seconds.
template <typename Predicate> bool RunFramesUntil(PreloadManager& manager, Predicate done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!done())
    {
        // The predicate is tested before the deadline, so a condition that already holds counts as
        // success even when time has run out.
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        // The first frame also starts the preload thread; later ones integrate what it has
        // performed.
        manager.UpdatePreloading();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// Like RunFramesUntil but without running frames, for conditions that the preload thread reaches
// by itself. Nothing is integrated on the calling thread in the meantime.
template <typename Predicate> bool WaitUntil(Predicate done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// Copies the chosen list under the lock, so the checks work on a stable copy while the preload
// thread may still append.
std::vector<int> Snapshot(PreloadJournal& journal, std::vector<int> PreloadJournal::*list)
{
    std::lock_guard<std::mutex> guard(journal.lock);
    return journal.*list;
}

TEST(PreloadManagerThreaded, PerformsHighestPriorityFirstAndEqualOnesInQueueOrder)
{
    struct Case
    {
        std::vector<int32_t> priorities;
        std::vector<int> expectedOrder; // tags are queue positions
    };
    // In the last case the tags 1 and 3 share priority 7 and go first in queue order, then 0 and 2
    // with priority 1, and 4 with -3 comes last.
    const Case cases[] = {
        {{0, 5}, {1, 0}},
        {{2, 2, 2}, {0, 1, 2}},
        {{1, 7, 1, 7, -3}, {1, 3, 0, 2, 4}},
    };
    for (const Case& c : cases)
    {
        PreloadJournal journal;
        PreloadManager manager;
        // Everything is queued before the first frame starts the thread, so the choice sees all of it.
        for (size_t i = 0; i < c.priorities.size(); ++i)
        {
            JournalOperation* operation = new JournalOperation(journal, static_cast<int>(i), c.priorities[i]);
            manager.AddToQueue(operation);
            // Drops the creator's reference. The queue's reference keeps the operation alive, and
            // the manager's release then deletes it, which the deleted list shows.
            operation->Release();
        }
        // Queuing alone does not start the thread.
        EXPECT_FALSE(manager.IsThreadRunning());
        ASSERT_TRUE(RunFramesUntil(manager, [&] { return !manager.IsLoadingOrQueued(); }));
        EXPECT_EQ(Snapshot(journal, &PreloadJournal::performed), c.expectedOrder);
        // Integration follows the order the thread took them in; each is deleted with its last reference.
        EXPECT_EQ(Snapshot(journal, &PreloadJournal::integrated), c.expectedOrder);
        EXPECT_EQ(Snapshot(journal, &PreloadJournal::deleted).size(), c.priorities.size());
    }
}

TEST(PreloadManagerThreaded, OperationNotAllowingActivationHoldsBackLaterOnes)
{
    PreloadJournal journal;
    PreloadManager manager;
    JournalOperation* gate = new JournalOperation(journal, 0);
    JournalOperation* later = new JournalOperation(journal, 1);
    gate->SetAllowSceneActivation(false);
    manager.AddToQueue(gate);
    manager.AddToQueue(later);

    // The refusal of the first operation stops integration only; the thread still goes on to
    // perform the second.
    ASSERT_TRUE(
        RunFramesUntil(manager, [&] { return later->GetState() == PreloadManagerOperation::kPerformed; }));
    // These frames could integrate if the manager let the second operation overtake the first.
    for (int frame = 0; frame < 5; ++frame)
        manager.UpdatePreloading();
    EXPECT_EQ(gate->GetState(), PreloadManagerOperation::kPerformed);
    EXPECT_FALSE(later->IsDone());
    EXPECT_TRUE(Snapshot(journal, &PreloadJournal::integrated).empty());

    // Once the gate opens, both are integrated in their queue order.
    gate->SetAllowSceneActivation(true);
    ASSERT_TRUE(RunFramesUntil(manager, [&] { return later->IsDone(); }));
    EXPECT_TRUE(gate->IsDone());
    EXPECT_EQ(Snapshot(journal, &PreloadJournal::integrated), (std::vector<int>{0, 1}));
    gate->Release();
    later->Release();
}

TEST(PreloadManagerThreaded, OperationThatMustCompleteFinishesEverythingInOneFrame)
{
    PreloadJournal journal;
    PreloadManager manager;
    JournalOperation* waiting = new JournalOperation(journal, 0);
    waiting->SetAllowSceneActivation(false);
    JournalOperation* urgent = new JournalOperation(journal, 1);
    // Set on the second operation only, yet it also forces the one ahead of it, because
    // integration keeps the order.
    urgent->m_MustComplete = true;
    manager.AddToQueue(waiting);
    manager.AddToQueue(urgent);

    // One call has to start the thread, wait until both operations are performed and integrate
    // them, although the first still refuses activation.
    manager.UpdatePreloading();
    EXPECT_TRUE(waiting->IsDone());
    EXPECT_TRUE(urgent->IsDone());
    EXPECT_FALSE(manager.IsLoadingOrQueued());
    // The wait raised the thread's priority only for its duration.
    EXPECT_EQ(manager.GetThreadPriority(), Thread::kBelowNormalPriority);
    waiting->Release();
    urgent->Release();
}

TEST(PreloadManagerThreaded, CompletionCallbackRunsOnceWhenDone)
{
    PreloadJournal journal;
    PreloadManager manager;
    JournalOperation* operation = new JournalOperation(journal, 4);
    operation->ArmCallbacks();
    manager.AddToQueue(operation);
    // No frame is run here: the wait itself starts the thread and integrates the result.
    manager.WaitForAllAsyncOperationsToComplete();
    EXPECT_EQ(Snapshot(journal, &PreloadJournal::completed), (std::vector<int>{4}));
    // Completion and clean-up exclude each other; clean-up is for an operation that is dropped
    // without being performed.
    EXPECT_TRUE(Snapshot(journal, &PreloadJournal::cleanedUp).empty());
    // The manager has given back its reference, so only the test's own is left.
    EXPECT_EQ(operation->GetRefCount(), 1);
    operation->Release();
    EXPECT_EQ(Snapshot(journal, &PreloadJournal::deleted), (std::vector<int>{4}));
}

TEST(PreloadManagerThreaded, StoppingIntegratesPerformedWorkEvenWithoutActivation)
{
    PreloadJournal journal;
    PreloadManager manager;
    JournalOperation* gate = new JournalOperation(journal, 0);
    gate->SetAllowSceneActivation(false);
    manager.AddToQueue(gate);
    ASSERT_TRUE(
        RunFramesUntil(manager, [&] { return gate->GetState() == PreloadManagerOperation::kPerformed; }));

    // Stopping ignores the refused activation, since no later frame would pick up work that is
    // already performed.
    manager.StopThread();
    EXPECT_TRUE(gate->IsDone());
    EXPECT_FALSE(manager.IsThreadRunning());
    EXPECT_FALSE(manager.IsLoadingOrQueued());
    gate->Release();
}

// An operation whose threaded part goes on until the test lets it end.
class HeldOperation : public JournalOperation
{
public:
    using JournalOperation::JournalOperation;
    void Perform() override
    {
        m_Started.store(true);
        // Spins on the preload thread until the test sets the flag, so a test can act while the
        // operation is certainly in its threaded part.
        while (!m_Release.load())
            std::this_thread::yield();
        JournalOperation::Perform();
    }
    std::atomic<bool> m_Started{false};
    std::atomic<bool> m_Release{false};
};

// Stopping while the thread performs: the stop waits for the thread's signals (the operation
// performed, the thread leaving its loop), integrates the operation and joins the thread.
TEST(PreloadManagerThreaded, StoppingWhileAnOperationIsPerformedIntegratesItWhenItEnds)
{
    PreloadJournal journal;
    PreloadManager manager;
    HeldOperation* held = new HeldOperation(journal, 3);
    held->SetAllowSceneActivation(false);
    manager.AddToQueue(held);
    manager.UpdatePreloading();
    // Makes sure that the thread is inside Perform before the stop begins; otherwise the operation
    // might still be waiting in the queue and be dropped.
    ASSERT_TRUE(WaitUntil([&] { return held->m_Started.load(); }));
    // StopThread blocks the test thread until the operation ends, so another thread has to release
    // it. The 20 ms delay gives the stop time to begin waiting first.
    std::thread releaser(
        [&]
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            held->m_Release.store(true);
        });
    manager.StopThread();
    releaser.join();
    EXPECT_TRUE(held->IsDone());
    EXPECT_EQ(Snapshot(journal, &PreloadJournal::performed), (std::vector<int>{3}));
    EXPECT_EQ(Snapshot(journal, &PreloadJournal::integrated), (std::vector<int>{3}));
    EXPECT_FALSE(manager.IsThreadRunning());
    EXPECT_FALSE(manager.IsLoadingOrQueued());
    held->Release();
}

TEST(PreloadManagerThreaded, WorkNotTakenBeforeQuitIsCleanedUpAndReleasedUnperformed)
{
    PreloadJournal journal;
    PreloadManager manager;
    // The first operation keeps the thread waiting after its threaded part, so the second is never taken.
    JournalOperation* handOver = new JournalOperation(journal, 0);
    handOver->m_CanPerformWhileIntegrating = false;
    handOver->SetAllowSceneActivation(false);
    JournalOperation* neverTaken = new JournalOperation(journal, 1);
    neverTaken->ArmCallbacks();
    manager.AddToQueue(handOver);
    manager.AddToQueue(neverTaken);
    // Leaves the queue with the only reference, so the deleted list proves that stopping released
    // the operation.
    neverTaken->Release();
    manager.UpdatePreloading();
    ASSERT_TRUE(WaitUntil([&] { return handOver->GetState() == PreloadManagerOperation::kPerformed; }));

    // The performed operation is integrated, while the one still queued gets its clean-up callback
    // and neither Perform nor Completed.
    manager.StopThread();
    EXPECT_TRUE(handOver->IsDone());
    EXPECT_EQ(Snapshot(journal, &PreloadJournal::performed), (std::vector<int>{0}));
    EXPECT_EQ(Snapshot(journal, &PreloadJournal::cleanedUp), (std::vector<int>{1}));
    EXPECT_EQ(Snapshot(journal, &PreloadJournal::deleted), (std::vector<int>{1}));
    EXPECT_TRUE(Snapshot(journal, &PreloadJournal::completed).empty());
    handOver->Release();
}

TEST(PreloadManagerThreaded, WorkQueuedAfterStoppingStartsTheThreadAgain)
{
    PreloadJournal journal;
    PreloadManager manager;
    // Stopping is allowed before any thread was started, and it must not keep the manager from
    // starting one later.
    manager.StopThread();
    JournalOperation* operation = new JournalOperation(journal, 2);
    manager.AddToQueue(operation);
    ASSERT_TRUE(RunFramesUntil(manager, [&] { return operation->IsDone(); }));
    EXPECT_EQ(Snapshot(journal, &PreloadJournal::performed), (std::vector<int>{2}));
    operation->Release();
}

TEST(PreloadManager, IntegrationBudgetFollowsThreadPriority)
{
    // Only the priorities 0, 2 and 4 have budgets of their own, 2, 10 and 50. The others,
    // including the out-of-range 5 and -1, get 4.
    const std::pair<int32_t, int32_t> cases[] = {{0, 2}, {1, 4}, {2, 10}, {3, 4}, {4, 50}, {5, 4}, {-1, 4}};
    for (const auto& [priority, budget] : cases)
        EXPECT_EQ(PreloadManager::IntegrationBudgetForPriority(priority), budget) << "priority " << priority;
}
} // namespace

TEST(PreloadManagerThreaded, WaitingForAllEndsAsSoonAsTheThreadHasPerformedTheWork)
{
    // Each wait needs the preload thread to perform one operation; pausing a fixed 11 ms between steps, as a
    // poll would, makes a hundred of them take at least 1.1 s however fast the thread is, while waking on the
    // thread's signal takes a few milliseconds in all: the bound leaves a loaded machine wide room.
    PreloadJournal journal;
    PreloadManager manager;
    constexpr int kWaits = 100;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kWaits; ++i)
    {
        JournalOperation* operation = new JournalOperation(journal, i);
        operation->ArmCallbacks();
        manager.AddToQueue(operation);
        manager.WaitForAllAsyncOperationsToComplete();
        ASSERT_TRUE(operation->IsDone());
        // Released only after IsDone was read, because this may be the last reference.
        operation->Release();
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_LT(elapsed, std::chrono::milliseconds(1000));
    EXPECT_EQ(Snapshot(journal, &PreloadJournal::completed).size(), size_t(kWaits));
}
