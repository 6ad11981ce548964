/*
 * Checks the two things an asynchronous operation must do once: hand on its waiter's user data,
 * and delete itself at the last release. The callback tests end the wait in different ways and
 * count resumes against clean-ups. The threaded test has two threads retain and release one
 * operation and counts its destructor calls.
 */
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Loading/AsyncOperation.h"
#include "Runtime/Startup/IncludedClasses.h"

#include <atomic>
#include <thread>

namespace
{
struct Counts
{
    int resumed = 0;
    int cleanedUp = 0;
};

// Lives on the heap and is freed by Release, not by delete; the optional counter shows how many
// times the destructor ran.
class CountedOperation : public AsyncOperation
{
public:
    explicit CountedOperation(std::atomic<int>* deletions = nullptr) : m_Deletions(deletions) {}
    ~CountedOperation() override
    {
        if (m_Deletions != nullptr)
            m_Deletions->fetch_add(1);
    }
    bool IsDone() override { return true; }
    float GetProgress() override { return 1.0f; }

private:
    std::atomic<int>* m_Deletions;
};

void Resume(Object*, void* counts)
{
    ++static_cast<Counts*>(counts)->resumed;
}

void CleanUp(void* counts)
{
    ++static_cast<Counts*>(counts)->cleanedUp;
}

// A waiter's user data is handed on exactly once: to the resumed waiter, or to the clean-up.
class AsyncOperationCallbacks : public FreshObjectRegistry
{
protected:
    void SetUp() override
    {
        FreshObjectRegistry::SetUp();
        // The class registry has to be filled and set up before Object::Produce can make a
        // GameObject from its class ID.
        RegisterIncludedClasses();
        Object::SetUpClassRegistry();
    }
};

// The first invoke or clean-up uses up the callback, so a second call of either kind does nothing.
TEST_F(AsyncOperationCallbacks, EachWayOfEndingHandsTheUserDataOnOnce)
{
    enum Ending
    {
        kInvokeTwice,
        kInvokeThenCleanup,
        kCleanupThenInvoke,
        kWaiterDestroyedFirst,
        kWaiterGaveUp,
    };
    struct Case
    {
        Ending ending;
        Counts expected;
    };
    const Case cases[] = {
        {kInvokeTwice, {1, 0}},          {kInvokeThenCleanup, {1, 0}}, {kCleanupThenInvoke, {0, 1}},
        {kWaiterDestroyedFirst, {0, 1}}, {kWaiterGaveUp, {0, 0}},
    };
    for (const Case& c : cases)
    {
        Counts counts;
        Object* behaviour =
            Object::Produce(Orvel::GameObject::kClassID, 0, kMemBaseObject, kCreationModeNormal);
        auto* operation = new CountedOperation();
        operation->SetCoroutineCallback(&Resume, behaviour, &counts, &CleanUp);
        switch (c.ending)
        {
        case kInvokeTwice:
            operation->InvokeCoroutine();
            operation->InvokeCoroutine();
            break;
        case kInvokeThenCleanup:
            operation->InvokeCoroutine();
            operation->CleanupCoroutine();
            break;
        case kCleanupThenInvoke:
            operation->CleanupCoroutine();
            operation->InvokeCoroutine();
            break;
        case kWaiterDestroyedFirst:
            // The operation must notice that its waiter is gone: the invoke then cleans up instead
            // of resuming, giving {0, 1}.
            DestroyObjectInstance(behaviour);
            behaviour = nullptr;
            operation->InvokeCoroutine();
            break;
        case kWaiterGaveUp:
            // Clearing the callback drops the user data without calling either function, so both
            // counts stay 0.
            operation->SetCoroutineCallback(nullptr, nullptr, nullptr, nullptr);
            operation->InvokeCoroutine();
            operation->CleanupCoroutine();
            break;
        }
        EXPECT_EQ(counts.resumed, c.expected.resumed) << c.ending;
        EXPECT_EQ(counts.cleanedUp, c.expected.cleanedUp) << c.ending;
        operation->Release();
        if (behaviour != nullptr)
            DestroyObjectInstance(behaviour);
    }
}

TEST(AsyncOperationThreaded, TheLastReleaseDeletesOnceWhileAnotherThreadRetainsAndReleases)
{
    // Which thread releases last depends on timing, so the race is run many times.
    for (int round = 0; round < 200; ++round)
    {
        std::atomic<int> deletions{0};
        auto* operation = new CountedOperation(&deletions);
        // Taken before the thread starts. If the thread took it itself, this one might already
        // have dropped the last reference.
        operation->Retain(); // the other thread's reference
        std::thread other(
            [operation]
            {
                for (int i = 0; i < 100; ++i)
                {
                    operation->Retain();
                    operation->Release();
                }
                operation->Release();
            });
        for (int i = 0; i < 100; ++i)
        {
            operation->Retain();
            operation->Release();
        }
        operation->Release();
        // The other thread may be the one that deletes, so the count is final only after the join.
        other.join();
        ASSERT_EQ(deletions.load(), 1) << round;
    }
}
} // namespace
