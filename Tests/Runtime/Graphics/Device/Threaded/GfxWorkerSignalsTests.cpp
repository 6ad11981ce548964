#include "Runtime/Graphics/Device/Threaded/GfxWorkerSignals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
// Signals given before the wait are taken one a wait; a wait that outlasts
// its spin sleeps and is woken by the signal or by a failure.
TEST(GfxWorkerSignalsThreaded, EachPresentWaitTakesOneSignalAndASleepingWaitIsWoken)
{
    GfxWorkerSignals signals;
    signals.SignalPresent();
    signals.SignalPresent();
    signals.WaitForPresent();
    signals.WaitForPresent();

    for (const bool fail : {false, true})
    {
        SCOPED_TRACE(fail ? "woken by a failure" : "woken by a present");
        std::atomic<bool> returned{false};
        std::thread waiter(
            [&]
            {
                signals.WaitForPresent();
                returned.store(true);
            });
        // Long past the spin: the waiter sleeps by now.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(returned.load()) << "no signal was left to take";
        if (fail)
            signals.Fail();
        else
            signals.SignalPresent();
        waiter.join();
        EXPECT_TRUE(returned.load());
    }
    // After a failure no wait blocks.
    signals.WaitForPresent();
    signals.WaitForPresent();
}
} // namespace
