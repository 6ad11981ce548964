/*
 * Checks a counting semaphore: signals given before a wait are stored, a wait takes one of them,
 * and Reset drops those still stored. Worker threads do the waiting and report through an atomic,
 * which the test's thread reads while they run or after joining them. Blocking cannot be seen
 * directly, so a test pauses and then expects the atomic not to have moved. Enough signals must be
 * given before a join, since a worker left in its wait would never end.
 */
#include "Runtime/Core/Threads/Semaphore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

// Two stored signals let two waits through at once; a third wait blocks until
// a third signal arrives.
TEST(SemaphoreThreaded, StoredSignalsAreConsumedWithoutBlocking)
{
    Semaphore semaphore;
    semaphore.Signal();
    semaphore.Signal();
    std::atomic<int> taken{0};
    std::thread waiter(
        [&]
        {
            for (int i = 0; i < 3; ++i)
            {
                semaphore.WaitForSignal();
                taken.fetch_add(1);
            }
        });
    // The deadline bounds the polling loop, so a lost signal shows up as a failed expectation
    // instead of an endless loop.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (taken.load() < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(taken.load(), 2) << "the stored signals were not both available";
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(taken.load(), 2) << "a wait went through without a signal";
    // Enough signals to end the waiter whatever happened above.
    for (int i = 0; i < 3; ++i)
        semaphore.Signal();
    waiter.join();
    EXPECT_EQ(taken.load(), 3);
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
                // Two producers give 4 * 2000 / 2 = 4000 signals each, which matches the 8000
                // waits. With fewer, a consumer would stay blocked and the joins below would not
                // return.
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
    // The pause gives the waiter time to get through its wait if a stored signal had survived the
    // reset.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(released.load()) << "a signal from before the reset was kept";
    semaphore.Signal();
    waiter.join();
    EXPECT_TRUE(released.load());
}
