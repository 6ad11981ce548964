/*
 * Offers elapsed and measuring time in seconds. Elapsed time comes from the installed source, or
 * else from the monotonic clock, counted from the first call that needed it. Measuring time is the
 * raw monotonic clock until the deterministic flag sends it through elapsed time, and so through
 * any installed source.
 */
#include "Platform/ElapsedTime.h"

#include <atomic>
#include <ctime>

namespace
{
std::atomic<ElapsedTimeSource> s_Source{nullptr};
std::atomic<bool> s_DeterministicMeasuring{false};

double MonotonicSeconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}
} // namespace

double GetElapsedSeconds()
{
    if (ElapsedTimeSource source = s_Source.load(std::memory_order_acquire))
        return source();
    static const double start = MonotonicSeconds();
    return MonotonicSeconds() - start;
}

void SetElapsedTimeSource(ElapsedTimeSource source)
{
    s_Source.store(source, std::memory_order_release);
}

double GetMeasuringSeconds()
{
    if (s_DeterministicMeasuring.load(std::memory_order_acquire))
        return GetElapsedSeconds();
    return MonotonicSeconds();
}

void SetDeterministicMeasuring(bool deterministic)
{
    s_DeterministicMeasuring.store(deterministic, std::memory_order_release);
}

bool IsDeterministicMeasuring()
{
    return s_DeterministicMeasuring.load(std::memory_order_acquire);
}
