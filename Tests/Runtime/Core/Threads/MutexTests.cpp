#include "Runtime/Core/Threads/Mutex.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST(Mutex, IsRecursiveForItsHolder)
{
    Mutex mutex;
    mutex.Lock();
    EXPECT_TRUE(mutex.TryLock());
    mutex.Unlock();
    mutex.Unlock();
}

TEST(MutexThreaded, TryLockFailsWhileAnotherThreadHoldsIt)
{
    Mutex mutex;
    Mutex::AutoLock lock(mutex);
    bool taken = true;
    std::thread other([&] { taken = mutex.TryLock(); });
    other.join();
    EXPECT_FALSE(taken);
}

// Increments under a lock that each thread takes twice (recursively) must all land.
TEST(MutexThreaded, SerialisesNestedCriticalSections)
{
    constexpr int kThreads = 8;
    constexpr int kIncrements = 20000;
    Mutex mutex;
    long counter = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back(
            [&]
            {
                for (int n = 0; n < kIncrements; ++n)
                {
                    Mutex::AutoLock outer(mutex);
                    Mutex::AutoLock inner(mutex);
                    ++counter;
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(counter, long(kThreads) * kIncrements);
}
