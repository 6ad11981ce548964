#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

namespace JobTestSupport
{
// A job function that adds one to the std::atomic<uint32_t> it is given.
inline void Increment(void* counter)
{
    static_cast<std::atomic<uint32_t>*>(counter)->fetch_add(1);
}

// Waits up to ten seconds for a condition other threads make true; false
// when it never held.
template <typename Condition> bool WaitFor(Condition condition)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return condition();
}
} // namespace JobTestSupport
