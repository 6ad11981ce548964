#include "Platform/DispatchSemaphore.h"

#include <gtest/gtest.h>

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
