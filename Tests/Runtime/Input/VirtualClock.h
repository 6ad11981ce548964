#pragma once

#include "Platform/ElapsedTime.h"

// Replaces the machine clock for as long as it lives; the test sets the time.
class VirtualClock
{
public:
    explicit VirtualClock(double start = 0.0)
    {
        s_Now = start;
        SetElapsedTimeSource(&Now);
    }
    ~VirtualClock() { SetElapsedTimeSource(nullptr); }
    VirtualClock(const VirtualClock&) = delete;
    VirtualClock& operator=(const VirtualClock&) = delete;

    void Set(double now) { s_Now = now; }
    void Advance(double seconds) { s_Now += seconds; }

private:
    static double Now() { return s_Now; }
    static inline double s_Now = 0.0;
};
