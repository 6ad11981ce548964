#include "Runtime/Core/Threads/DispatchSemaphore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

TEST(DispatchSemaphore, SlotLifecycle)
{
    DispatchSemaphoreRef slot = nullptr;
    ASSERT_TRUE(DispatchSemaphore::Create(slot));
    ASSERT_NE(slot, nullptr);
    DispatchSemaphore::Signal(slot);
    DispatchSemaphore::Wait(slot);
    // A fresh semaphore replaces the old one after a reset.
    DispatchSemaphore::Signal(slot);
    ASSERT_TRUE(DispatchSemaphore::Reset(slot));
    ASSERT_NE(slot, nullptr);
    DispatchSemaphore::Signal(slot);
    DispatchSemaphore::Wait(slot);
    DispatchSemaphore::Destroy(slot);
    EXPECT_EQ(slot, nullptr);
    // An empty slot is inert: nothing blocks, nothing is freed twice.
    DispatchSemaphore::Signal(slot);
    DispatchSemaphore::Wait(slot);
    DispatchSemaphore::Destroy(slot);
}

namespace
{
// True when the thread's wait ended within the time.
bool WaitEnds(std::atomic<bool>& passed, std::chrono::milliseconds within)
{
    auto deadline = std::chrono::steady_clock::now() + within;
    while (!passed.load() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return passed.load();
}
} // namespace

TEST(DispatchSemaphoreThreaded, SignalsCountAndAResetDropsThem)
{
    DispatchSemaphoreRef slot = nullptr;
    ASSERT_TRUE(DispatchSemaphore::Create(slot));
    DispatchSemaphore::Signal(slot);
    DispatchSemaphore::Signal(slot);
    DispatchSemaphore::Wait(slot);
    DispatchSemaphore::Wait(slot); // both pass at once: two signals were counted

    DispatchSemaphore::Signal(slot);
    ASSERT_TRUE(DispatchSemaphore::Reset(slot));
    std::atomic<bool> passed{false};
    std::thread waiter(
        [&]
        {
            DispatchSemaphore::Wait(slot);
            passed.store(true);
        });
    EXPECT_FALSE(WaitEnds(passed, std::chrono::milliseconds(50))) << "the signal before the reset was kept";
    DispatchSemaphore::Signal(slot);
    EXPECT_TRUE(WaitEnds(passed, std::chrono::seconds(10)));
    waiter.join();
    DispatchSemaphore::Destroy(slot);
}
