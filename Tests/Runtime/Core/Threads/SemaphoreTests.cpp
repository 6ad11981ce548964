#include "Runtime/Core/Threads/Semaphore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

TEST(Semaphore, StoredSignalsAreConsumedWithoutBlocking)
{
    Semaphore semaphore;
    semaphore.Signal();
    semaphore.Signal();
    semaphore.WaitForSignal();
    semaphore.WaitForSignal();
}

// Each signal releases exactly one wait: consumers together take as many as
// were given, whichever thread signals and however the waits interleave.
TEST(SemaphoreThreaded, EverySignalReleasesOneWait)
{
    constexpr int kConsumers = 4;
    constexpr int kPerConsumer = 2000;
    Semaphore semaphore;
    std::atomic<int> consumed{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kConsumers; ++i)
        threads.emplace_back(
            [&]
            {
                for (int n = 0; n < kPerConsumer; ++n)
                {
                    semaphore.WaitForSignal();
                    consumed.fetch_add(1);
                }
            });
    for (int i = 0; i < 2; ++i)
        threads.emplace_back(
            [&]
            {
                for (int n = 0; n < kConsumers * kPerConsumer / 2; ++n)
                    semaphore.Signal();
            });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(consumed.load(), kConsumers * kPerConsumer);
}

TEST(SemaphoreThreaded, ResetDropsPendingSignals)
{
    Semaphore semaphore;
    semaphore.Signal();
    semaphore.Signal();
    semaphore.Reset();
    std::atomic<bool> released{false};
    std::thread waiter(
        [&]
        {
            semaphore.WaitForSignal();
            released.store(true);
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(released.load()) << "a signal from before the reset was kept";
    semaphore.Signal();
    waiter.join();
    EXPECT_TRUE(released.load());
}
