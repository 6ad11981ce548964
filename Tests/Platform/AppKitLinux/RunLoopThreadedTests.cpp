/*
 * Queues work on a RunLoop from four threads and checks that it runs in the next turn, after the
 * main thread's own work and in each thread's order.
 */
#include "Platform/AppKitLinux/RunLoop.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
using appkit::RunLoop;

TEST(RunLoopThreadedTest, WorkFromOtherThreadsRunsOnTheMainThreadInTheNextTurnInOrder)
{
    RunLoop loop;
    std::vector<int> ran;
    loop.PerformOnNextTurn([&ran] { ran.push_back(-1); });
    constexpr int kThreads = 4;
    constexpr int kEach = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&loop, &ran, t]
            {
                // The closures run later inside RunPendingWork, on this test's thread, so ran
                // needs no lock. Item 5 of thread 2 pushes 2 * 200 + 5 = 405, and 405 / 200 gives
                // the thread back.
                for (int i = 0; i < kEach; ++i)
                    loop.PerformFromAnyThread([&ran, t, i] { ran.push_back(t * kEach + i); });
            });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_TRUE(ran.empty()) << "nothing runs before the turn";
    loop.RunPendingWork();
    ASSERT_EQ(ran.size(), size_t(kThreads * kEach + 1));
    EXPECT_EQ(ran.front(), -1) << "the main thread's work first";
    std::vector<int> last(kThreads, -1);
    // Threads may interleave freely; only the order within one thread is checked.
    for (size_t k = 1; k < ran.size(); ++k)
    {
        const int t = ran[k] / kEach;
        EXPECT_GT(ran[k], last[t]) << "each thread's work in the order queued";
        last[t] = ran[k];
    }

    // Work that queues more leaves it for the next turn; a reset forgets what waits.
    ran.clear();
    loop.PerformFromAnyThread([&] { loop.PerformFromAnyThread([&ran] { ran.push_back(2); }); });
    loop.RunPendingWork();
    EXPECT_TRUE(ran.empty());
    loop.Reset();
    loop.RunPendingWork();
    EXPECT_TRUE(ran.empty());
}
} // namespace
