/*
 * Checks that GetElapsedSeconds follows a VirtualClock while one is in scope, even back from 1e6
 * to 0.5, and returns to the machine clock once it is destroyed.
 */
#include "Tests/Runtime/Input/VirtualClock.h"

#include <gtest/gtest.h>

TEST(ElapsedTimeSource, ReplacesTheMachineClockUntilCleared)
{
    const double before = GetElapsedSeconds();
    {
        VirtualClock clock(1e6);
        EXPECT_EQ(GetElapsedSeconds(), 1e6);
        clock.Set(0.5);
        EXPECT_EQ(GetElapsedSeconds(), 0.5) << "a virtual clock may go anywhere; the engine copes";
    }
    const double after = GetElapsedSeconds();
    EXPECT_GE(after, before);
    EXPECT_LT(after - before, 5.0) << "the machine clock is back, with its own origin";
}
